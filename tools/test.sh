#!/usr/bin/env bash
# Builds everything and runs every test: once in the optimised build (under a virtual X server,
# so the window and renderer tests run too), once under AddressSanitizer + UndefinedBehaviorSanitizer,
# then the libFuzzer targets for a short while, then the browser build with its browser tests and
# the same match natively and in the browser.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh test
jobs="$(nproc)"

run_display() {
  if [ -n "${DISPLAY:-}" ] && [ -z "${CI:-}" ]; then "$@"; else xvfb-run -a -s "-screen 0 1280x720x24" "$@"; fi
}

cmake --preset default >/dev/null
cmake --build build -j"$jobs"
run_display ctest --preset default

cmake --preset asan >/dev/null
cmake --build build-asan -j"$jobs"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
run_display ctest --preset asan

# The fuzz targets (save loader, host lines, nickname check, driver requests), 20 s each side by side.
tools/fuzz.sh 20

# The browser build (SDL2 for it is built once and cached), its tests in headless chromium, and
# the cross-build check: the desktop driver and the browser's give the same answers.
tools/web.sh test
