# The browser build (emscripten, WebGL2): the same sources as the desktop game, with app/WebMain.cpp
# as the front door instead of app/main.cpp. tools/web.sh configures it (preset "web") after
# building SDL2 for the browser from Debian's source package into TORNADO_WEB_SDL.
#
# Debian's header-only libraries (nlohmann-json, glm, stb) come in through a folder of links of
# their own: /usr/include itself must never be on the include path, or the host's C library headers
# would take the place of emscripten's.

if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(_tornado_cache "$ENV{XDG_CACHE_HOME}")
else()
  set(_tornado_cache "$ENV{HOME}/.cache")
endif()
set(TORNADO_WEB_SDL "${_tornado_cache}/tornado/web-sdl2" CACHE PATH "SDL2 built for the browser (tools/web.sh builds it)")
if(NOT EXISTS "${TORNADO_WEB_SDL}/lib/libSDL2.a")
  message(FATAL_ERROR "No SDL2 for the browser in ${TORNADO_WEB_SDL}: build with tools/web.sh build")
endif()

set(_hdr "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${_hdr}")
foreach(_lib nlohmann glm stb)
  if(NOT EXISTS "${_hdr}/${_lib}")
    file(CREATE_LINK "/usr/include/${_lib}" "${_hdr}/${_lib}" SYMBOLIC)
  endif()
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE "${_hdr}")
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm INTERFACE "${_hdr}")
set(TORNADO_STB_DIR "${_hdr}/stb")

add_library(SDL2::SDL2 STATIC IMPORTED)
set_target_properties(SDL2::SDL2 PROPERTIES IMPORTED_LOCATION "${TORNADO_WEB_SDL}/lib/libSDL2.a"
  INTERFACE_INCLUDE_DIRECTORIES "${TORNADO_WEB_SDL}/include")
set(TORNADO_GL_LIBS "")
set(TORNADO_AL_LIBS "")
set(TORNADO_BENCH OFF)
list(REMOVE_ITEM TORNADO_WARNINGS -Wshadow=local) # GCC only
# EM_ASM's $0 arguments; libc++ 13 only has coroutines under std::experimental (platform/core/Coroutine.h).
list(APPEND TORNADO_WARNINGS -Wno-dollar-in-identifier-extension -Wno-deprecated-experimental-coroutine)

# In the browser the content is a preloaded package mounted at /content.
set(TORNADO_CONTENT_DIR /content)

# -O2, not -Os: the game runs about three times slower at -Os. Exceptions as wasm exceptions.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
string(REPLACE "-O3" "-O2" CMAKE_CXX_FLAGS_RELEASE "${CMAKE_CXX_FLAGS_RELEASE}")
string(REPLACE "-O3" "-O2" CMAKE_C_FLAGS_RELEASE "${CMAKE_C_FLAGS_RELEASE}")

# The font: WenQuanYi Micro Hei cut down to the characters the game shows, GB2312 level 1 and ASCII.
set(TORNADO_WEB_FONT_SRC /usr/share/fonts/truetype/wqy/wqy-microhei.ttc)
set(TORNADO_WEB_FONT "${CMAKE_BINARY_DIR}/web-data/fonts/tornado-font.ttf")

function(tornado_web_executable target)
  file(GLOB_RECURSE _text_sources CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/content/*.cpp ${CMAKE_SOURCE_DIR}/frontend/*.cpp ${CMAKE_SOURCE_DIR}/match/*.cpp
    ${CMAKE_SOURCE_DIR}/services/*.cpp ${CMAKE_SOURCE_DIR}/state/*.cpp ${CMAKE_SOURCE_DIR}/platform/*.cpp
    ${CMAKE_SOURCE_DIR}/content/*.h ${CMAKE_SOURCE_DIR}/frontend/*.h ${CMAKE_SOURCE_DIR}/match/*.h
    ${CMAKE_SOURCE_DIR}/services/*.h ${CMAKE_SOURCE_DIR}/state/*.h)
  add_custom_command(OUTPUT "${TORNADO_WEB_FONT}"
    COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tools/font_subset.py --font ${TORNADO_WEB_FONT_SRC}
            --out "${TORNADO_WEB_FONT}" ${_text_sources}
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/font_subset.py ${_text_sources}
    COMMENT "Cutting the font down to the game's characters" VERBATIM)
  add_custom_target(${target}_font DEPENDS "${TORNADO_WEB_FONT}")
  add_dependencies(${target} ${target}_font)

  set(_web ${CMAKE_SOURCE_DIR}/web)
  # Every data folder of content/ (maps, sounds, ...) is packed; the code beside them is not.
  file(GLOB _content_dirs LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/content/*)
  set(_packed "")
  foreach(_dir ${_content_dirs})
    if(IS_DIRECTORY "${_dir}")
      get_filename_component(_name "${_dir}" NAME)
      list(APPEND _packed "SHELL:--preload-file ${_dir}@/content/${_name}")
    endif()
  endforeach()
  target_link_options(${target} PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
    -sEXPORTED_RUNTIME_METHODS=[ccall,cwrap,FS,UTF8ToString]
    -sEXPORTED_FUNCTIONS=[_main,_malloc,_free]
    # the save folder is listed with readdir, whose system call emscripten 3.1.6 leaves out otherwise
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[__syscall_getdents64]
    -lopenal -lidbfs.js
    "SHELL:--pre-js ${_web}/pre.js"
    ${_packed}
    "SHELL:--preload-file ${CMAKE_BINARY_DIR}/web-data/fonts@/fonts")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${_web}/pre.js "${TORNADO_WEB_FONT}")
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  add_custom_target(${target}_site ALL
    COMMAND ${CMAKE_COMMAND} -DWEB=${_web} -DSITE=$<TARGET_FILE_DIR:${target}> -P ${CMAKE_SOURCE_DIR}/cmake/WebSite.cmake
    DEPENDS ${target} COMMENT "The page beside the game" VERBATIM)
  target_compile_definitions(${target} PRIVATE TORNADO_WEB_FONT="/fonts/tornado-font.ttf")
endfunction()
