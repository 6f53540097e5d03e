#!/usr/bin/env bash
# Makes sure the Debian packages the game needs are installed.
#   tools/deps.sh play   what building and playing needs
#   tools/deps.sh test   that, plus what the tests need (a virtual X server, Mesa) and the web set
#   tools/deps.sh web    what the browser build and its tests need: emscripten, chromium, node and
#                        npm, fontTools; playwright-core from npm into tests/web/node_modules
# As root it installs what is missing with apt-get; otherwise it prints the one line to run.
set -euo pipefail
what="${1:-play}"
pkgs=(cmake ninja-build g++ pkg-config libsdl2-dev libgles-dev libegl-dev libopenal-dev libglm-dev
      nlohmann-json3-dev libstb-dev libgtest-dev libbenchmark-dev libbullet-dev fonts-wqy-microhei
      libgl1-mesa-dri libegl-mesa0)
if [ "$what" = "test" ]; then
  pkgs+=(xvfb xauth clang libclang-rt-dev)  # clang and its libFuzzer runtime: the fuzz targets
fi
if [ "$what" = "test" ] || [ "$what" = "web" ]; then
  pkgs+=(emscripten chromium python3-fonttools debian-archive-keyring)
  command -v node >/dev/null || pkgs+=(nodejs)
  command -v npm >/dev/null || pkgs+=(npm)
fi
missing=()
for p in "${pkgs[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    echo "installing: ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
  else
    echo "Some packages are missing. Run this once, then try again:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
fi
# The browser tests' driver for chromium, from npm, pinned by tests/web/package-lock.json.
if [ "$what" = "test" ] || [ "$what" = "web" ]; then
  here="$(cd "$(dirname "$0")/.." && pwd)"
  if [ ! -f "$here/tests/web/node_modules/playwright-core/package.json" ]; then
    echo "installing playwright-core into tests/web/node_modules" >&2
    (cd "$here/tests/web" && npm ci --no-audit --no-fund --loglevel=error >&2)
  fi
fi
