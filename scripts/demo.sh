#!/usr/bin/env bash
# The main job: builds the plug-in and the simulated host, then runs the demo script, which
# loads the plug-in, enables it, scores in freeplay, toggles the replay camera, rebinds a key
# in the settings panel, opens and closes the window, and unloads the plug-in.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh demo
# The demo builds no tests, and installs no GoogleTest to configure them: on a machine without
# the test command's packages build/ is configured without tests (the test command turns them
# back on); on one with them, build/ keeps its tests.
tests=OFF
if bash scripts/install-deps.sh --check linux; then tests=ON; fi
cmake --preset default -DSCOREWARP_TESTS=$tests >/dev/null
cmake --build --preset default --target scorewarp-sim ScorewarpPlugin
exec build/bin/scorewarp-sim -f sim/demo.sim "$@"
