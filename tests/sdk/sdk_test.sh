#!/usr/bin/env bash
# The SDK as a plug-in's author gets it: installed from the build tree into a scratch prefix,
# moved elsewhere (nothing in it may point back), and used from outside the tree.
#
#   sdk_test.sh STEP BUILD_DIR SOURCE_DIR WORK_DIR LIBDIR
#
# STEP is one of:
#   install     installs BUILD_DIR into WORK_DIR/staging and moves it to WORK_DIR/prefix
#   paths       no installed file holds the path of the build or the source tree
#   headers     each installed header compiles alone with the prefix's include folder: none
#               needs a header the SDK keeps private
#   template    SOURCE_DIR/template, configured with find_package(pluginsdk) against the prefix
#               and built with warnings as errors, exports no GNU unique symbol, passes the
#               installed host's --check at strictness 10, and its panel works from a script
#   misuse      pluginsdk_add_plugin given no source file stops the configure, saying how it is
#               called
#   pkgconfig   a command-only plug-in built by one compiler command with
#               `pkg-config --cflags --libs pluginsdk` exports no GNU unique symbol, runs in the
#               installed host and passes --check
#   host        the installed host loads its own plug-in by default and takes a screenshot
# Each step after install needs it. Exits 0 when the step holds, 1 with the reason when not.
# CXX is the compiler of the pkg-config step, PLUGIN_CXXFLAGS more flags for it.
set -euo pipefail

step=$1 build=$2 source=$3 work=$4 libdir=$5
prefix=$work/prefix
host=$prefix/bin/scorewarp-sim

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Runs the installed host with the arguments given; its output must be `expected` exactly.
expect_output() {
  local expected=$1
  shift
  local actual
  actual=$("$host" "$@" 2>&1) || fail "scorewarp-sim $* exited $?: $actual"
  [[ $actual == "$expected" ]] || fail "scorewarp-sim $* printed:
$actual
where this was expected:
$expected"
}

case $step in
  install)
    rm -rf "$work"
    mkdir -p "$work"
    cmake --install "$build" --prefix "$work/staging" >"$work/install.log" ||
      fail "cmake --install failed: $(cat "$work/install.log")"
    mv "$work/staging" "$prefix"
    ;;

  paths)
    # grep -r reads binaries too: RPATHs, __FILE__ and debug information.
    for tree in "$build" "$source"; do
      found=$(grep -rlF -- "$tree" "$prefix" || true)
      [[ -z $found ]] || fail "installed files name $tree:"$'\n'"$found"
    done
    ;;

  headers)
    for header in "$prefix"/include/pluginsdk/*.h; do
      name=pluginsdk/${header##*/}
      echo "#include \"$name\"" | "${CXX:-c++}" -std=c++20 -fsyntax-only -Wall -Wextra -Werror \
        -I"$prefix/include" -x c++ - || fail "$name does not compile alone against the install"
    done
    ;;

  template)
    cmake -G Ninja -S "$source/template" -B "$work/template" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_PREFIX_PATH="$prefix" \
      -DCMAKE_CXX_FLAGS="-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Werror" \
      >"$work/template.log" 2>&1 || fail "configuring the template failed: $(cat "$work/template.log")"
    cmake --build "$work/template" >>"$work/template.log" 2>&1 ||
      fail "building the template failed: $(cat "$work/template.log")"
    plugin=$work/template/TemplatePlugin.so
    unique=$(readelf --dyn-syms -W "$plugin" | awk '$5 == "UNIQUE"')
    [[ -z $unique ]] || fail "the template exports GNU unique symbols:"$'\n'"$unique"
    report=$("$host" --check --strictness=10 "$plugin" 2>&1) ||
      fail "--check --strictness=10 failed on the template:"$'\n'"$report"
    expect_output "Hello, author!" "$plugin" -c "template_name author" -c "ui_click Greet" -c frame
    ;;

  misuse)
    mkdir -p "$work/misuse"
    printf '%s\n' "cmake_minimum_required(VERSION 3.25)" "project(Misuse LANGUAGES CXX)" \
      "find_package(pluginsdk CONFIG REQUIRED)" "pluginsdk_add_plugin(NoSources)" \
      >"$work/misuse/CMakeLists.txt"
    if output=$(cmake -G Ninja -S "$work/misuse" -B "$work/misuse/build" \
      -DCMAKE_PREFIX_PATH="$prefix" 2>&1); then
      fail "pluginsdk_add_plugin with no source file was accepted"
    fi
    # CMake wraps the message's lines: compare its words.
    words=$(echo "$output" | tr -s ' \n' '  ')
    expected="pluginsdk_add_plugin(NoSources) has no source files: the call is pluginsdk_add_plugin(TARGET SOURCES...)"
    [[ $words == *"$expected"* ]] || fail "pluginsdk_add_plugin with no source file said:
$output"
    ;;

  pkgconfig)
    plugin=$work/CommandOnly.so
    export PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig
    flags=$(pkg-config --cflags --libs pluginsdk) || fail "pkg-config finds no pluginsdk"
    # shellcheck disable=SC2086 # the flags are words
    "${CXX:-c++}" -std=c++20 -shared -Wall -Wextra -Werror ${PLUGIN_CXXFLAGS:-} -o "$plugin" \
      "$source/tests/sdk/CommandOnly.cpp" $flags || fail "the pkg-config build failed"
    # Its std::to_string brings a GNU unique symbol, which the flags must keep local.
    unique=$(readelf --dyn-syms -W "$plugin" | awk '$5 == "UNIQUE"')
    [[ -z $unique ]] || fail "the pkg-config plug-in exports GNU unique symbols:"$'\n'"$unique"
    expect_output "CommandOnly: 3 words" "$plugin" -c "count_words a b c"
    report=$("$host" --check --strictness=10 "$plugin" 2>&1) ||
      fail "--check --strictness=10 failed on the pkg-config plug-in:"$'\n'"$report"
    ;;

  host)
    expect_output "Plugin loaded!
sim: the default plug-in" -c "echo the default plug-in"
    "$host" -c "plugin_enabled 1" --screenshot "$work/shot.png" >"$work/shot.log" 2>&1 ||
      fail "the installed host took no screenshot: $(cat "$work/shot.log")"
    [[ -s $work/shot.png ]] || fail "the installed host wrote no picture"
    ;;

  *)
    fail "unknown step \"$step\" (steps: install, paths, headers, template, misuse, pkgconfig, host)"
    ;;
esac
