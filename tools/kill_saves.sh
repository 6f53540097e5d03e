#!/usr/bin/env bash
# Kills games in the middle of saving, one or two on one data folder, ROUNDS times (default 3000),
# and checks that every time the save file is one whole record and the next game can save.
#   tools/kill_saves.sh [ROUNDS] [BUILD]      BUILD: build (default) or build-asan
set -euo pipefail
cd "$(dirname "$0")/.."
rounds="${1:-3000}"
build="${2:-build}"
cmake --build "$build" --target tornado-tests tornado-save-loop >/dev/null
TORNADO_KILL_ROUNDS="$rounds" "$build/bin/tornado-tests" --gtest_filter='KillDuringSaveTest.*'
