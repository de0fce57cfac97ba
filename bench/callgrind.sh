#!/usr/bin/env bash
# Instruction counts (callgrind) of the plug-in's settings panel and of one `scorewarp`, per
# call, in the simulated host of a build: stable where the machine's timings are not.
# Usage: bench/callgrind.sh BUILD_DIR  (scripts/bench.sh builds build-bench)
set -euo pipefail
bin="${1:?usage: callgrind.sh BUILD_DIR}/bin"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
calls=1000

# Instructions executed inside functions matching $1 (all, for "") while scorewarp-sim runs with
# the remaining arguments.
instructions() {
  local only=()
  [[ -n $1 ]] && only=(--toggle-collect="$1")
  shift
  valgrind --tool=callgrind --callgrind-out-file="$work/out" "${only[@]}" \
    "$bin/scorewarp-sim" "$@" >/dev/null 2>"$work/log"
  callgrind_annotate "$work/out" | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }'
}

# Inclusive instructions, in the last run, of the functions whose name matches the extended regex $1.
inclusive() {
  callgrind_annotate --inclusive=yes "$work/out" |
    awk -v re="$1" '$0 ~ re { gsub(",", "", $1); total += $1 } END { print total + 0 }'
}

per() { awk -v a="$1" -v n="$2" 'BEGIN { printf "%.0f", a / n }'; }
share() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.0f %%", 100 * a / b }'; }

awk -v n="$calls" 'BEGIN { print "plugin_enabled 1"; for (i = 0; i < n; ++i) print "scorewarp" }' \
  >"$work/scorewarp.sim"

panel=$(instructions 'ScorewarpPlugin::drawSettings()' -c "plugin_enabled 1" -c "frame $calls")
frame=$(instructions 'sim::Frames::draw(*)' -c "plugin_enabled 1" -c "frame $calls")
# The first frame builds the font atlas once: not a cost per frame.
frameAtlas=$(inclusive ':ImFontAtlas::Build\(\) ')
command=$(instructions 'onScorewarpCommand(*' -f "$work/scorewarp.sim")
format=$(inclusive ':fmt::v9::vformat\[')
startup=$(instructions "" -c "plugin_enabled")
atlas=$(inclusive ':ImFontAtlas::Build\(\) ')

echo "callgrind instructions ($bin/scorewarp-sim, $calls calls each)"
echo "settings panel (drawSettings) per frame:      $(per "$panel" "$calls")"
echo "whole host frame with the plug-in, per frame: $(per "$((frame - frameAtlas))" "$calls") (font atlas build at the first frame: $frameAtlas)"
echo "scorewarp handler per command:                $(per "$command" "$calls") (fmt::vformat $(share "$format" "$command"))"
echo "scorewarp-sim -c plugin_enabled, whole run:   $startup (font atlas build $(share "$atlas" "$startup"))"
