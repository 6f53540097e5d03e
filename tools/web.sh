#!/usr/bin/env bash
# The game in a browser (WebAssembly + WebGL2, built with Debian's emscripten).
#   tools/web.sh [PORT]    build, then serve it on every network interface (default port 8080)
#   tools/web.sh build     build only: the site is build-web/bin
#   tools/web.sh test      build, then run the browser tests and the cross-build determinism check
#                          (needs the desktop build in build/, as tools/test.sh makes it)
# SDL2 for the browser is built once from Debian's own source package and kept in
# ${XDG_CACHE_HOME:-~/.cache}/tornado/web-sdl2 (a few minutes the first time).
set -euo pipefail
cd "$(dirname "$0")/.."
what="${1:-serve}"
tools/deps.sh web
export NODE_PATH=/usr/share/nodejs
cache="${XDG_CACHE_HOME:-$HOME/.cache}/tornado"
sdl_dir="$cache/web-sdl2"
# emscripten keeps the C library it builds in its cache; a user who cannot write the system's gets one of their own.
if [ ! -w /usr/share/emscripten/cache ]; then export EM_CACHE="$cache/emscripten"; fi

build_sdl() {
  [ -f "$sdl_dir/lib/libSDL2.a" ] && return 0
  echo "building SDL2 for the browser from Debian's source package (once; kept in $sdl_dir)" >&2
  local work
  work="$(mktemp -d)"
  # A private source list: the system's apt configuration is neither read for sources nor changed.
  local suite mirror
  suite="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
  # The mirror the system already uses for Debian's main archive (else deb.debian.org).
  mirror="${TORNADO_DEBIAN_MIRROR:-}"
  if [ -z "$mirror" ]; then
    mirror="$( { grep -hs '^URIs:' /etc/apt/sources.list.d/*.sources | awk '{print $2}';
                 grep -hs '^deb ' /etc/apt/sources.list | sed 's/\[[^]]*\]//' | awk '{print $2}'; } |
               grep -v -e security -e updates | head -n1 || true)"
  fi
  mirror="${mirror:-http://deb.debian.org/debian}"
  mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/src"
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $suite main" > "$work/apt/sources.list"
  local apt=(apt-get -qq -o Dir::Etc::SourceList="$work/apt/sources.list" -o Dir::Etc::SourceParts=/nonexistent
             -o Dir::State::Lists="$work/apt/lists" -o Dir::Cache="$work/apt/cache" -o Debug::NoLocking=1
             -o APT::Sandbox::User="$(id -un)")
  "${apt[@]}" update >&2
  (cd "$work/src" && "${apt[@]}" source --download-only libsdl2 >&2)
  tar -xzf "$work"/src/libsdl2_*.orig.tar.gz -C "$work/src"
  local src
  src="$(find "$work/src" -maxdepth 1 -type d -name 'SDL2-*' | head -n1)"
  emcmake cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSDL_SHARED=OFF -DSDL_STATIC=ON \
    -DSDL_TEST=OFF -DSDL_THREADS=OFF -DCMAKE_INSTALL_PREFIX="$sdl_dir.partial" >/dev/null
  cmake --build "$work/build" -j"$(nproc)" >/dev/null
  rm -rf "$sdl_dir.partial"
  cmake --install "$work/build" >/dev/null
  rm -rf "$sdl_dir"
  mv "$sdl_dir.partial" "$sdl_dir" # only a whole build is ever taken for one
  rm -rf "$work"
}

build_sdl
cmake --preset web >/dev/null
cmake --build build-web -j"$(nproc)"

case "$what" in
  build) ;;
  test)
    # Every browser step has its own time limit inside; this one is the last guard.
    for t in tests/web/*.test.js; do timeout 900 node "$t"; done
    ;;
  *)
    port="$what"
    [ "$port" = "serve" ] && port=8080
    echo "The game: http://localhost:$port/ on this machine." >&2
    for ip in $(hostname -I 2>/dev/null); do
      case "$ip" in *:*) ;; *) echo "  on a phone on the same network: http://$ip:$port/" >&2 ;; esac
    done
    exec node tools/web_server.js build-web/bin "$port" 0.0.0.0
    ;;
esac
