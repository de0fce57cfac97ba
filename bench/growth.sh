#!/usr/bin/env bash
# How the simulated host's cost grows with the work of one run: for 10 ... 100,000 frames (one
# `frame N` line) and 10 ... 100,000 console lines (a script of `scorewarp` lines), the run's
# wall time, the rate over the whole run, the rate at the margin (the extra work over the extra
# time against the row before) and the maximum resident memory.
# Usage: bench/growth.sh BUILD_DIR
set -euo pipefail
bin="${1:?usage: growth.sh BUILD_DIR}/bin"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Runs scorewarp-sim with the given arguments, output discarded; prints "SECONDS MAX_RSS_KB".
measure() {
  local start end
  start=$(date +%s%N)
  /usr/bin/time -f '%M' -o "$work/rss" "$bin/scorewarp-sim" "$@" >/dev/null
  end=$(date +%s%N)
  echo "$(((end - start) / 1000))e-6 $(cat "$work/rss")"
}

table() {
  local unit=$1
  shift
  printf '%-8s %8s %12s %12s %12s %10s\n' "$unit" count seconds "$unit/s" "margin/s" "max RSS"
  local previous_n=0 previous_t=0
  for n in 10 100 1000 10000 100000; do
    read -r t rss < <("$@" "$n")
    awk -v u="$unit" -v n="$n" -v t="$t" -v pn="$previous_n" -v pt="$previous_t" -v rss="$rss" \
      'BEGIN { m = (pn > 0 && t > pt) ? sprintf("%12.0f", (n - pn) / (t - pt)) : sprintf("%12s", "-");
               printf "%-8s %8d %12.3f %12.0f %s %7.1f MB\n", u, n, t, n / t, m, rss / 1024 }'
    previous_n=$n
    previous_t=$t
  done
}

frames() { measure -c "frame $1"; }
lines() {
  local script="$work/lines$1.sim"
  awk -v n="$1" 'BEGIN { print "plugin_enabled 1"; for (i = 1; i < n; ++i) print "scorewarp" }' >"$script"
  measure -f "$script"
}

table frames frames
echo
table lines lines
