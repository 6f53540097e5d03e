#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer + UndefinedBehaviorSanitizer) and runs the
# four of them side by side for SECONDS each (default 3600: an hour), starting from the corpus in
# tests/fuzz/corpus. What they find beyond it is kept in build-fuzz/corpus; a crash leaves its input
# in build-fuzz/crashes and makes the script fail. tools/test.sh runs it for 20 s.
#   tools/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-3600}"
targets=(save host name driver)
cmake --preset fuzz >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]/#/fuzz_}" >/dev/null
mkdir -p build-fuzz/crashes
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
pids=()
for t in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$t"
  "build-fuzz/bin/fuzz_$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -max_len=4096 \
    -print_final_stats=1 -artifact_prefix="build-fuzz/crashes/$t-" \
    "build-fuzz/corpus/$t" "tests/fuzz/corpus/$t" >"build-fuzz/fuzz_$t.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  if wait "${pids[$i]}"; then result=ok; else result=FAILED; status=1; fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "build-fuzz/fuzz_$t.log" | grep -o '[0-9]*$' || echo '?')
  cover=$(grep -o 'cov: [0-9]*' "build-fuzz/fuzz_$t.log" | tail -1 | grep -o '[0-9]*' || echo '?')
  echo "fuzz_$t: $result, $runs inputs in ${seconds} s, coverage $cover edges, corpus $(ls "build-fuzz/corpus/$t" | wc -l) files"
  [ "$result" = ok ] || tail -40 "build-fuzz/fuzz_$t.log"
done
exit $status
