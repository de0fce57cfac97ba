#!/usr/bin/env bash
# Runs each fuzzer of the fuzz build for a bounded time (FUZZ_SECONDS, default 60), starting
# from a copy of its corpus in fuzz/corpus/NAME made in a scratch folder, so that fuzz/corpus
# never changes. Prints each fuzzer's executions. A crash, a sanitizer report or a leak fails
# the run: the input that caused it is kept in build-fuzz/crashes/NAME/ and is to be added to
# fuzz/corpus/NAME (replayed first on every run) and, as a console script, to the scenarios.
#   bash scripts/fuzz.sh            after `cmake --preset fuzz && cmake --build --preset fuzz`
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
bin=build-fuzz/bin
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The console fuzzer reloads the plug-in: each reload keeps about 170 KB in the sanitizer's own
# runtime, which no free gives back. A minute of reloads stays far below this limit; a real
# leak of every input still reaches it, and LeakSanitizer reports it at exit either way.
declare -A extra=([console_fuzz]="-rss_limit_mb=6144" [line_parser_fuzz]="")

status=0
passed=0
failed=0
for fuzzer in line_parser_fuzz console_fuzz; do
  name=${fuzzer%_fuzz}
  corpus=$scratch/$name
  crashes=build-fuzz/crashes/$name
  mkdir -p "$corpus" "$crashes"
  cp fuzz/corpus/"$name"/* "$corpus"/
  echo "== fuzz: $fuzzer for $seconds s"
  # shellcheck disable=SC2086  # the extra options are words
  if "$bin/$fuzzer" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$crashes/" ${extra[$fuzzer]} "$corpus" \
      >"$scratch/$fuzzer.log" 2>&1; then
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$scratch/$fuzzer.log")
    peak=$(sed -n 's/^stat::peak_rss_mb: *//p' "$scratch/$fuzzer.log")
    echo "== fuzz: $fuzzer ran $executions inputs (peak RSS $peak MB), no fault"
    passed=$((passed + 1))
  else
    status=1
    failed=$((failed + 1))
    tail -n 60 "$scratch/$fuzzer.log"
    echo "== fuzz: $fuzzer FAILED; the input is in $crashes/:"
    ls "$crashes"
    echo "   add it to fuzz/corpus/$name and as a scenario, then fix the fault"
  fi
done
echo "fuzz: $passed passed, $failed failed"
exit $status
