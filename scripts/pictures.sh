#!/usr/bin/env bash
# Regenerates the README's pictures, docs/images/*.png, with the simulated host's headless view
# (no display needed): the arena right after a scorewarp and once the shot has gone in, with the
# settings panel, and the plug-in's window open beside a key selector.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh demo
# As in scripts/demo.sh: no tests are built, nor GoogleTest installed for them.
tests=OFF
if bash scripts/install-deps.sh --check linux; then tests=ON; fi
cmake --preset default -DSCOREWARP_TESTS=$tests >/dev/null
cmake --build --preset default --target scorewarp-sim ScorewarpPlugin
mkdir -p docs/images

build/bin/scorewarp-sim >/dev/null -f - <<'LINES'
plugin_enabled 1
sim_car -2200 -1400 17
sim_ball -1800 -600 92.75
press Zero
sim_screenshot docs/images/scorewarp.png
sim_run 2
sim_screenshot docs/images/goal.png
LINES

build/bin/scorewarp-sim >/dev/null -f - <<'LINES'
plugin_enabled 1
togglemenu Scorewarp_Plugin
frame
ui_click "Select key binding for Camera Toggle"
frame
sim_screenshot docs/images/window.png
LINES

ls -l docs/images/*.png
