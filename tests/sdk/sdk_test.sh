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
#   template    the installed template (share/pluginsdk/template), configured with
#               find_package(pluginsdk) against the prefix and built with warnings as errors,
#               exports no GNU unique symbol, passes the installed host's --check at strictness
#               10, its panel works from a script, and its own ctest runs the check
#               (pluginsdk_add_check), writing the JUnit report into its build folder, and its
#               scenario greet.sim (pluginsdk_add_scenario), whose expectations hold
#   failing     the installed template's CMakeLists.txt around a plug-in that fails --check
#               (FailsToLoad.cpp): its ctest fails and shows the failed check's line
#   scenario    the installed template with a greet.sim whose expectation does not hold: its
#               scenario's ctest fails and shows the expectation's message
#   misuse      pluginsdk_add_plugin given no source file, and pluginsdk_add_check given no
#               plug-in, a strictness or seed out of range or a word too many, each stop the
#               configure with a message that says what was wrong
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

# Configures the plug-in project in $1 against the prefix into $2 and builds it, with warnings
# as errors.
build_template() {
  local project=$1 into=$2
  cmake -G Ninja -S "$project" -B "$into" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_CXX_FLAGS="-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Werror" \
    >"$into.log" 2>&1 || fail "configuring $project failed: $(cat "$into.log")"
  cmake --build "$into" >>"$into.log" 2>&1 || fail "building $project failed: $(cat "$into.log")"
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
    # grep -r reads binaries too: RPATHs, __FILE__ and debug information. The tree's path as a
    # whole path, so that a short one (/src) is not found inside others (sim/cli/src/Options.cpp).
    for tree in "$build" "$source"; do
      found=$(grep -rlP -- "(?<![\w./-])\Q$tree\E(?![\w.-])" "$prefix" || true)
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
    # The installed copy, as the guide starts from it.
    template=$prefix/share/pluginsdk/template
    [[ -f $template/CMakeLists.txt ]] || fail "the install has no template in share/pluginsdk/template"
    build_template "$template" "$work/template"
    plugin=$work/template/TemplatePlugin.so
    unique=$(readelf --dyn-syms -W "$plugin" | awk '$5 == "UNIQUE"')
    [[ -z $unique ]] || fail "the template exports GNU unique symbols:"$'\n'"$unique"
    report=$("$host" --check --strictness=10 "$plugin" 2>&1) ||
      fail "--check --strictness=10 failed on the template:"$'\n'"$report"
    expect_output "Hello, author!" "$plugin" -c "template_name author" -c "ui_click Greet" -c frame
    # Its own ctest runs the check and leaves the JUnit report in the build folder.
    ctest --test-dir "$work/template" --output-on-failure >"$work/template-ctest.log" 2>&1 ||
      fail "the template's ctest failed:"$'\n'"$(cat "$work/template-ctest.log")"
    grep -q "TemplatePlugin.check .*Passed" "$work/template-ctest.log" ||
      fail "the template's ctest ran no TemplatePlugin.check:"$'\n'"$(cat "$work/template-ctest.log")"
    grep -q "TemplatePlugin.scenario.greet .*Passed" "$work/template-ctest.log" ||
      fail "the template's ctest ran no passing TemplatePlugin.scenario.greet:"$'\n'"$(cat "$work/template-ctest.log")"
    junit=$work/template/TemplatePlugin.check.xml
    grep -q "<testsuite" "$junit" 2>/dev/null || fail "the template's check wrote no JUnit report at $junit"
    ;;

  failing)
    # The installed template's CMakeLists.txt with a class whose onLoad throws: its ctest fails,
    # and the output names the failed check.
    mkdir -p "$work/failing"
    cp "$prefix/share/pluginsdk/template/CMakeLists.txt" "$prefix/share/pluginsdk/template/greet.sim" \
      "$work/failing/"
    cp "$source/tests/sdk/FailsToLoad.cpp" "$work/failing/TemplatePlugin.cpp"
    build_template "$work/failing" "$work/failing/build"
    if ctest --test-dir "$work/failing/build" --output-on-failure >"$work/failing.log" 2>&1; then
      fail "the ctest of a plug-in that fails --check passed:"$'\n'"$(cat "$work/failing.log")"
    fi
    grep -q "^check load: FAILED: " "$work/failing.log" ||
      fail "the failed ctest does not show the failed check:"$'\n'"$(cat "$work/failing.log")"
    grep -q "<failure" "$work/failing/build/TemplatePlugin.check.xml" 2>/dev/null ||
      fail "the failed check's JUnit report records no failure"
    ;;

  scenario)
    # The installed template whose script expects a name the plug-in does not hold, and a line it
    # does not print: the scenario's ctest fails, and its output has both messages.
    rm -rf "$work/scenario"
    cp -r "$prefix/share/pluginsdk/template" "$work/scenario"
    printf '%s\n' "expect template_name nobody" "template_greet" "expect_line Hello, nobody!" \
      >"$work/scenario/greet.sim"
    build_template "$work/scenario" "$work/scenario/build"
    if ctest --test-dir "$work/scenario/build" -R scenario --output-on-failure \
      >"$work/scenario.log" 2>&1; then
      fail "the ctest of a scenario whose expectations fail passed:"$'\n'"$(cat "$work/scenario.log")"
    fi
    for message in 'greet.sim:1: expect: template_name is "world", expected "nobody"' \
      'greet.sim:3: expect_line: "Hello, nobody!" was not printed since the start of the run'; do
      grep -qF "$message" "$work/scenario.log" ||
        fail "the failed scenario's ctest does not show $message:"$'\n'"$(cat "$work/scenario.log")"
    done
    ;;

  misuse)
    # Each case: the call after find_package, then the words the refused configure must say.
    cases=(
      "pluginsdk_add_plugin(NoSources)"
      "pluginsdk_add_plugin(NoSources) has no source files: the call is pluginsdk_add_plugin(TARGET SOURCES...)"
      "pluginsdk_add_check(Nothing)"
      "pluginsdk_add_check(Nothing): there is no target Nothing; make it with pluginsdk_add_plugin(Nothing SOURCES...) first"
      $'pluginsdk_add_plugin(P p.cpp)\npluginsdk_add_check(P STRICTNESS 11)'
      "pluginsdk_add_check(P): STRICTNESS \"11\" is not a whole number from 1 to 10"
      $'pluginsdk_add_plugin(P p.cpp)\npluginsdk_add_check(P SEED -1)'
      "pluginsdk_add_check(P): SEED \"-1\" is not a whole number of 0 or more"
      $'pluginsdk_add_plugin(P p.cpp)\npluginsdk_add_check(P STRICTNESS 3 10)'
      "pluginsdk_add_check(P) does not take \"10\": the call is pluginsdk_add_check(TARGET [STRICTNESS N] [SEED S])"
      "pluginsdk_add_scenario(Nothing s.sim)"
      "pluginsdk_add_scenario(Nothing): there is no target Nothing; make it with pluginsdk_add_plugin(Nothing SOURCES...) first"
      $'pluginsdk_add_plugin(P p.cpp)\npluginsdk_add_scenario(P missing.sim)'
      "pluginsdk_add_scenario(P): there is no script file"
      $'pluginsdk_add_plugin(P p.cpp)\npluginsdk_add_scenario(P)'
      "pluginsdk_add_scenario(P) takes one script: the call is pluginsdk_add_scenario(TARGET SCRIPT)"
      $'pluginsdk_add_plugin(P p.cpp)\nfile(WRITE ${CMAKE_CURRENT_SOURCE_DIR}/q.sim "echo a\\nquit\\n\\nexpect x 1\\n")\npluginsdk_add_scenario(P q.sim)'
      "pluginsdk_add_scenario(P): q.sim:2: quit ends the run there, so the lines after it would never run; remove it or the lines after it"
      $'pluginsdk_add_plugin(P p.cpp)\nfile(WRITE ${CMAKE_CURRENT_SOURCE_DIR}/a/s.sim "")\nfile(WRITE ${CMAKE_CURRENT_SOURCE_DIR}/b/s.sim "")\npluginsdk_add_scenario(P a/s.sim)\npluginsdk_add_scenario(P b/s.sim)'
      "pluginsdk_add_scenario(P): there is a test P.scenario.s already, from another script named s; give"
    )
    for ((i = 0; i < ${#cases[@]}; i += 2)); do
      call=${cases[i]} expected=${cases[i + 1]}
      folder=$work/misuse/$((i / 2))
      mkdir -p "$folder"
      : >"$folder/p.cpp"
      printf '%s\n' "cmake_minimum_required(VERSION 3.25)" "project(Misuse LANGUAGES CXX)" \
        "find_package(pluginsdk CONFIG REQUIRED)" "enable_testing()" "$call" \
        >"$folder/CMakeLists.txt"
      if output=$(cmake -G Ninja -S "$folder" -B "$folder/build" \
        -DCMAKE_PREFIX_PATH="$prefix" 2>&1); then
        fail "$call was accepted"
      fi
      # CMake wraps the message's lines: compare its words.
      words=$(echo "$output" | tr -s ' \n' '  ')
      [[ $words == *"$expected"* ]] || fail "$call said:
$output
where this was expected:
$expected"
    done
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
    fail "unknown step \"$step\" (steps: install, paths, headers, template, failing, scenario, misuse, pkgconfig, host)"
    ;;
esac
