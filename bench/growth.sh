#!/usr/bin/env bash
# How the simulated host's cost grows with the work of one run: for 10 ... 100,000 frames (one
# `frame N` line) and 10 ... 100,000 console lines (a script of `scorewarp` lines), the run's
# CPU time (user and system, so other load on the machine counts little), the rate
# over the whole run, the rate at the margin (the extra work over the extra time against the
# row before) and the maximum resident memory. Last, the 100,000-line script with its output
# through a pipe against into /dev/null.
# Usage: bench/growth.sh BUILD_DIR (built with the bench preset)
set -euo pipefail
bin="${1:?usage: growth.sh BUILD_DIR}/bin"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Runs scorewarp-sim with the given arguments, output discarded; prints "CPU_SECONDS MAX_RSS_KB".
measure() { "$bin/child_usage" "$bin/scorewarp-sim" "$@"; }

table() {
  local unit=$1
  shift
  printf '%-8s %8s %10s %12s %12s %10s\n' "$unit" count "cpu s" "$unit/s" "margin/s" "max RSS"
  local previous_n=0 previous_t=0
  for n in 10 100 1000 10000 100000; do
    read -r t rss < <("$@" "$n")
    awk -v u="$unit" -v n="$n" -v t="$t" -v pn="$previous_n" -v pt="$previous_t" -v rss="$rss" \
      'BEGIN { rate = t > 0 ? sprintf("%12.0f", n / t) : sprintf("%12s", "-");
               m = (pn > 0 && t > pt) ? sprintf("%12.0f", (n - pn) / (t - pt)) : sprintf("%12s", "-");
               printf "%-8s %8d %10.4f %s %s %7.1f MB\n", u, n, t, rate, m, rss / 1024 }'
    previous_n=$n
    previous_t=$t
  done
}

script() {
  local file="$work/lines$1.sim"
  awk -v n="$1" 'BEGIN { print "plugin_enabled 1"; for (i = 1; i < n; ++i) print "scorewarp" }' \
    >"$file"
  echo "$file"
}
frames() { measure -c "frame $1"; }
lines() { measure -f "$(script "$1")"; }

table frames frames
echo
table lines lines
echo

# Wall time of the 100,000-line script, best of 3, into /dev/null and through a pipe.
file="$(script 100000)"
best() {
  local best=""
  for _ in 1 2 3; do
    local start end
    start=$(date +%s%N)
    if [[ $1 == pipe ]]; then "$bin/scorewarp-sim" -f "$file" | cat >/dev/null; else "$bin/scorewarp-sim" -f "$file" >/dev/null; fi
    end=$(date +%s%N)
    local t=$(((end - start) / 1000000))
    if [[ -z $best || $t -lt $best ]]; then best=$t; fi
  done
  echo "$best"
}
null=$(best null)
pipe=$(best pipe)
awk -v a="$pipe" -v b="$null" 'BEGIN { printf "100,000 lines: %d ms into /dev/null, %d ms through a pipe (%.2fx)\n", b, a, a / b }'
