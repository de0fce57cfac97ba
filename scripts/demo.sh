#!/usr/bin/env bash
# The main job: builds the plug-in and the simulated host, then runs the demo script, which
# loads the plug-in, enables it, scores in freeplay, toggles the replay camera, rebinds a key
# in the settings panel, opens and closes the window, and unloads the plug-in.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target scorewarp-sim ScorewarpPlugin
exec build/bin/scorewarp-sim -f sim/demo.sim "$@"
