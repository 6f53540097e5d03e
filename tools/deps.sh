#!/usr/bin/env bash
# Makes sure the Debian packages the game needs are installed.
#   tools/deps.sh play   what building and playing needs
#   tools/deps.sh test   that, plus what the tests need (a virtual X server, Mesa)
# As root it installs what is missing with apt-get; otherwise it prints the one line to run.
set -euo pipefail
what="${1:-play}"
pkgs=(cmake ninja-build g++ pkg-config libsdl2-dev libgles-dev libegl-dev libopenal-dev libglm-dev
      nlohmann-json3-dev libstb-dev libgtest-dev libbenchmark-dev libbullet-dev fonts-wqy-microhei
      libgl1-mesa-dri libegl-mesa0)
if [ "$what" = "test" ]; then
  pkgs+=(xvfb xauth)
fi
missing=()
for p in "${pkgs[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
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
