#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need, when any is missing, then fetches
# Debian's Dear ImGui source for the Windows build. Run as root on a fresh machine; a no-op once
# everything is there.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  g++ cmake ninja-build pkg-config
  libfmt-dev libimgui-dev libstb-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libreadline-dev
  # The Windows cross build and its tests: mingw-w64 with the posix thread model, wine,
  # GoogleTest's sources, and dpkg-dev to unpack Debian's Dear ImGui source package.
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine64 googletest dpkg-dev
  jq valgrind  # scripts/bench.sh and bench/callgrind.sh: the report, instruction counts
  # The host view: headless pictures (OSMesa), the live window (GLFW), and Xvfb to test it.
  libosmesa6-dev libglfw3-dev xvfb xauth
  # The fuzzers: clang with libFuzzer and the sanitizers' runtimes.
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

bash scripts/fetch-imgui-source.sh
