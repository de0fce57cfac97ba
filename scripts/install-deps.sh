#!/usr/bin/env bash
# Installs the Debian 12 packages a command needs, when any is missing. Run as root on a fresh
# machine; a no-op once they are there.
#
#   bash scripts/install-deps.sh [GROUP...]          the groups' packages (default: test)
#   bash scripts/install-deps.sh --check GROUP...    exits 0 when they are all installed, 1 when
#                                                    not; installs nothing
#
# Groups, one for each command or stage of scripts/test.sh:
#   demo     build and run the plug-in and the simulated host with its view, tests off
#            (scripts/demo.sh, scripts/pictures.sh)
#   bench    demo's, and the benchmarks and their report (scripts/bench.sh, bench/callgrind.sh)
#   linux    demo's, and the Linux tests: GoogleTest, the live window's tests under Xvfb, the
#            comma-decimal locale and Python for the report tests (test.sh default and asan)
#   windows  the Windows cross build and its tests under wine (test.sh windows)
#   fuzz     demo's, and clang with libFuzzer and the sanitizers' runtimes (test.sh fuzz)
#   test     all of them (scripts/test.sh with every stage)
# Each also fetches Debian's Dear ImGui source, which the plug-ins' private copy is compiled
# from (scripts/fetch-imgui-source.sh).
# A wrong group or option exits 2 with a message, having installed nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

demo=(
  g++ cmake ninja-build pkg-config
  # Dear ImGui: the programs' and the plug-ins' copies, and the view's backends, are compiled
  # from Debian's source package, which dpkg-dev unpacks; stb for its fonts and the PNG writer.
  libfmt-dev libstb-dev dpkg-dev
  libreadline-dev  # line editing at the prompt
  libdw-dev  # a crash report names the plug-in's frames (elfutils)
  # The host view: headless pictures (OSMesa) and the live window (GLFW).
  libosmesa6-dev libglfw3-dev
)
bench=(
  "${demo[@]}"
  libbenchmark-dev
  jq valgrind  # the report, instruction counts
)
linux=(
  "${demo[@]}"
  libgtest-dev libgmock-dev
  xvfb xauth libx11-dev  # the live window's tests (Xlib presses keys in it)
  locales  # the sources localedef compiles the tests' comma-decimal locale from
  python3  # the JUnit report's test reads it with Python's XML parser
)
windows=(
  cmake ninja-build
  libfmt-dev  # header-only in the Windows build
  # mingw-w64 with the posix thread model, wine, GoogleTest's sources, and dpkg-dev to unpack
  # Debian's Dear ImGui source package.
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine64 googletest dpkg-dev
)
fuzz=(
  "${demo[@]}"
  clang libclang-rt-14-dev
)
test=("${bench[@]}" "${linux[@]}" "${windows[@]}" "${fuzz[@]}")

groups_named="demo, bench, linux, windows, fuzz, test"
usage="usage: scripts/install-deps.sh [--check] [GROUP]... (groups: $groups_named)"
check=0
groups=()
for arg in "$@"; do
  case $arg in
    --check) check=1 ;;
    demo | bench | linux | windows | fuzz | test) groups+=("$arg") ;;
    -*)
      echo "scripts/install-deps.sh: unknown option \"$arg\"; $usage" >&2
      exit 2
      ;;
    *)
      echo "scripts/install-deps.sh: unknown group \"$arg\" (groups: $groups_named)" >&2
      exit 2
      ;;
  esac
done
if ((${#groups[@]} == 0)); then
  if ((check)); then
    echo "scripts/install-deps.sh: --check needs a group; $usage" >&2
    exit 2
  fi
  groups=(test)
fi

declare -A seen=()
missing=()
for group in "${groups[@]}"; do
  declare -n members=$group
  for p in "${members[@]}"; do
    [[ -n ${seen[$p]:-} ]] && continue
    seen[$p]=1
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$p")
  done
  unset -n members
done
if ((check)); then
  exit $((${#missing[@]} == 0 ? 0 : 1))
fi

if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Every group builds the plug-in, whose Dear ImGui is compiled from its source.
bash scripts/fetch-imgui-source.sh
