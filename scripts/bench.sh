#!/usr/bin/env bash
# Builds the bench preset and runs the benchmarks: each cost beside its floor, interleaved in
# random order over 15 short repetitions, so every ratio comes from one run on a noisy machine
# (more, shorter repetitions: a median that a burst of load on the machine moves less). Prints
# one table (what, ratio of the medians, spread of the per-repetition ratios, target, met?),
# the allocations per frame and per command, the share of a 240 Hz frame, and how the
# simulated host's cost grows. Extra arguments go to the benchmark binary.
# Exits 1 when a target is missed. BENCH_JSON=FILE keeps the raw results in FILE.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh bench
cmake --preset bench >/dev/null
cmake --build --preset bench >&2

if [[ -n ${BENCH_JSON:-} ]]; then
  out=$BENCH_JSON
else
  out="$(mktemp)"
  trap 'rm -f "$out"' EXIT
fi
build-bench/bin/scorewarp_bench --benchmark_repetitions=15 --benchmark_min_time=0.25 \
  --benchmark_enable_random_interleaving=true --benchmark_display_aggregates_only=true \
  --benchmark_out="$out" --benchmark_out_format=json "$@" >&2

if [[ ! -s $out ]]; then
  echo "scripts/bench.sh: the benchmarks wrote no results (is --benchmark_out among the arguments?)" >&2
  exit 1
fi
echo
jq -r -f bench/report.jq --arg check 0 "$out"
echo
bench/growth.sh build-bench
jq -e -f bench/report.jq --arg check 1 "$out" >/dev/null
