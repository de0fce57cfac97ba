#!/usr/bin/env bash
# Builds everything and runs all tests: once in the normal build, once under
# AddressSanitizer + UndefinedBehaviorSanitizer. Exits non-zero on any failure or report.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

for preset in default asan; do
  echo "== $preset: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  echo "== $preset: tests"
  ctest --preset "$preset"
done
