# Puts the page beside the built game (cmake -P, after each link of the browser build):
#   cmake -DWEB=<source>/web -DSITE=<build>/bin -P WebSite.cmake
# The service worker's VERSION is a digest of the game's files, so a new build replaces the
# offline copy and an unchanged one keeps it.
foreach(_f index.html page.js page.css manifest.webmanifest)
  configure_file("${WEB}/${_f}" "${SITE}/${_f}" COPYONLY)
endforeach()
file(MAKE_DIRECTORY "${SITE}/icons")
foreach(_f icon-192.png icon-512.png)
  configure_file("${WEB}/icons/${_f}" "${SITE}/icons/${_f}" COPYONLY)
endforeach()
set(_digest "")
foreach(_f tornado.js tornado.wasm tornado.data index.html page.js page.css)
  file(SHA256 "${SITE}/${_f}" _h)
  string(APPEND _digest "${_h}")
endforeach()
string(SHA256 VERSION "${_digest}")
string(SUBSTRING "${VERSION}" 0 16 VERSION)
configure_file("${WEB}/sw.js" "${SITE}/sw.js" @ONLY)
