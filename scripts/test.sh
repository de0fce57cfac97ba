#!/usr/bin/env bash
# Builds everything and runs all tests, in each build given (all by default):
#   default  the Linux build
#   asan     the Linux build under AddressSanitizer + UndefinedBehaviorSanitizer
#   windows  the Windows x64 build (mingw-w64), its tests run under wine
#   bench    the benchmarks, built (not run) so that they cannot rot; scripts/bench.sh runs them
#   fuzz     the fuzzers (clang, libFuzzer), each for a minute from a copy of its corpus
# Each installs only the packages it needs (scripts/install-deps.sh, the group of that name;
# default and asan share the group linux). An unknown build exits 2 before anything runs.
# Exits non-zero on any failure or report. Prints how long each build took.
set -euo pipefail
cd "$(dirname "$0")/.."

wine_dir=/usr/lib/wine
# The wine server for the Windows tests: started before ctest (a server that ctest's first
# program started would hold ctest's output open and hang it), warmed up once, stopped after.
stop_wine() {
  "$wine_dir/wineserver" -k </dev/null >/dev/null 2>&1 || true
}
start_wine() {
  export WINEPREFIX=$PWD/build-windows/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  mkdir -p "$WINEPREFIX"
  stop_wine  # one left over from an interrupted run
  "$wine_dir/wineserver" -p </dev/null >/dev/null 2>&1
  DISPLAY= "$wine_dir/wine64" cmd /c exit </dev/null >/dev/null 2>&1 || true
}

run() {
  local preset=$1 started=$SECONDS
  # Each stage installs only what it needs, so that one stage runs on a machine set up for it.
  local group=$preset
  [[ $preset == default || $preset == asan ]] && group=linux
  bash scripts/install-deps.sh "$group"
  echo "== $preset: configure and build"
  # The tests on, in a build folder that the demo may have configured without them.
  local options=()
  [[ $preset == bench || $preset == fuzz ]] || options=(-DSCOREWARP_TESTS=ON)
  cmake --preset "$preset" "${options[@]}" >/dev/null
  cmake --build --preset "$preset"
  echo "== $preset: built in $((SECONDS - started)) s"
  [[ $preset == bench ]] && return
  local tested=$SECONDS
  echo "== $preset: tests"
  if [[ $preset == fuzz ]]; then
    bash scripts/fuzz.sh
  elif [[ $preset == windows ]]; then
    start_wine
    trap stop_wine EXIT
    # A test that fails is run once more: now and then wine ends a program it is starting with
    # status 1 and no output at all, before any of our code runs. A real failure fails twice.
    ctest --preset "$preset" -j2 --repeat until-pass:2
    stop_wine
    trap - EXIT
  else
    ctest --preset "$preset"
  fi
  echo "== $preset: tested in $((SECONDS - tested)) s"
}

presets=("$@")
((${#presets[@]})) || presets=(default asan windows bench fuzz)
for preset in "${presets[@]}"; do
  case $preset in
    default | asan | windows | bench | fuzz) ;;
    *)
      echo "scripts/test.sh: unknown build \"$preset\" (builds: default, asan, windows, bench, fuzz)" >&2
      exit 2
      ;;
  esac
done
for preset in "${presets[@]}"; do run "$preset"; done
