#!/usr/bin/env bash
# Builds the game and plays it. Extra arguments go to the game (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh play
cmake --preset default >/dev/null
cmake --build build --target tornado -j"$(nproc)"
exec build/bin/tornado "$@"
