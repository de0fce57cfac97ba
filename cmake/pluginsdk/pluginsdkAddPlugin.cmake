# pluginsdk_add_plugin(TARGET SOURCES...): a plug-in library a host loads by path, TARGET.so
# (TARGET.dll on Windows), built from SOURCES with what every plug-in needs:
#   - the members of its BakkesModPlugin base compiled in, and PLUGIN_BUILDING defined, so that
#     the entry points and the base class are exported (pluginsdk/api.h);
#   - hidden visibility for everything else, and on ELF platforms an export list
#     (plugin-exports.map, beside this file) that keeps only the three entry points and the base
#     class: the GNU unique symbols that std::make_shared or std::to_string pull in stay local,
#     so nothing keeps the library in memory once the host closes it (GCC is also told not to
#     make them, -fno-gnu-unique);
#   - a private Dear ImGui (with stb): linked in statically, exported by nothing, and with
#     -Bsymbolic never bound to the host's copy, as a host expects of each plug-in; compiled with
#     one section per function, as the plug-in's own code is, and linked with --gc-sections,
#     so that only what the plug-in's code reaches is in the library (on Windows too); on ELF
#     the plug-in's own object files stay whole (plugin-keep.ld, beside this file);
#   - symbols left unresolved refused at link time (-z defs), so that a missing definition is
#     a link error rather than a load error. A build whose runtime is provided by the host
#     program (a sanitizer's) sets PLUGINSDK_ALLOW_UNDEFINED to skip this.
# It is used by find_package(pluginsdk), and by the project that ships pluginsdk for its own
# plug-in; each defines the targets pluginsdk::plugin (the base class and the SDK) and
# pluginsdk::imgui (the private Dear ImGui) first.
include_guard(GLOBAL)

set_property(GLOBAL PROPERTY PLUGINSDK_EXPORT_LIST ${CMAKE_CURRENT_LIST_DIR}/plugin-exports.map)
set_property(GLOBAL PROPERTY PLUGINSDK_KEEP_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/plugin-keep.ld)

function(pluginsdk_add_plugin target)
  if(ARGC LESS 2)
    message(FATAL_ERROR "pluginsdk_add_plugin(${target}) has no source files: "
                        "the call is pluginsdk_add_plugin(TARGET SOURCES...)")
  endif()
  foreach(needed pluginsdk::plugin pluginsdk::imgui)
    if(NOT TARGET ${needed})
      message(FATAL_ERROR "pluginsdk_add_plugin(${target}): there is no target ${needed}; "
                          "call find_package(pluginsdk CONFIG REQUIRED) first")
    endif()
  endforeach()

  add_library(${target} MODULE ${ARGN})
  # ScorewarpPlugin.so, not libScorewarpPlugin.so: a host loads a plug-in by its file name.
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${target} PRIVATE pluginsdk::plugin pluginsdk::imgui)
  # One section per function and object, here as in pluginsdk::imgui, and the linker keeps only
  # those the entry points reach: a plug-in maps only the code it uses, on every reload.
  target_compile_options(${target} PRIVATE
    $<$<CXX_COMPILER_ID:GNU,Clang>:-ffunction-sections -fdata-sections>)
  target_link_options(${target} PRIVATE
    $<$<CXX_COMPILER_ID:GNU,Clang>:-Wl,--gc-sections -Wl,-O1 -Wl,--as-needed>)

  # A Windows DLL exports only what is marked dllexport and binds its references to its own
  # definitions already: nothing more is needed there.
  if(WIN32 OR APPLE)
    return()
  endif()
  get_property(export_list GLOBAL PROPERTY PLUGINSDK_EXPORT_LIST)
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)
  # plugin-keep.ld keeps the plug-in's own sections whole: see that file.
  get_property(keep_script GLOBAL PROPERTY PLUGINSDK_KEEP_SCRIPT)
  target_link_options(${target} PRIVATE
    -Wl,--exclude-libs,ALL -Wl,-Bsymbolic -Wl,--version-script=${export_list}
    -Wl,-T,${keep_script})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${export_list} ${keep_script})
  if(NOT PLUGINSDK_ALLOW_UNDEFINED)
    target_link_options(${target} PRIVATE -Wl,-z,defs)
  endif()
endfunction()

# What a test of the plug-in TARGET needs, for the call `call` that adds it: the plug-in's
# target, and the host pluginsdk::scorewarp-sim that runs it.
function(_pluginsdk_require_plugin_and_host call target)
  if(NOT TARGET ${target})
    message(FATAL_ERROR "${call}(${target}): there is no target ${target}; make it "
                        "with pluginsdk_add_plugin(${target} SOURCES...) first")
  endif()
  if(NOT TARGET pluginsdk::scorewarp-sim)
    message(FATAL_ERROR "${call}(${target}): there is no target "
                        "pluginsdk::scorewarp-sim; call find_package(pluginsdk CONFIG REQUIRED) first")
  endif()
endfunction()

# pluginsdk_add_check(TARGET [STRICTNESS N] [SEED S]): a test, TARGET.check, that runs the
# simulated host's validator on the plug-in library TARGET (made by pluginsdk_add_plugin), so that
# the project's own `ctest` fails when a check fails. It runs
#   scorewarp-sim --check --strictness=N --seed=S --junit=BUILD/TARGET.check.xml TARGET-FILE
# with the host pluginsdk::scorewarp-sim, and writes the JUnit report into the folder of the
# CMakeLists.txt that calls it, for a CI to pick up. N is 1 to 10 (default 5), S a number
# (default 1): the same pair repeats the same run.
function(pluginsdk_add_check target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "STRICTNESS;SEED" "")
  set(usage "the call is pluginsdk_add_check(TARGET [STRICTNESS N] [SEED S])")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "pluginsdk_add_check(${target}) does not take \"${arg_UNPARSED_ARGUMENTS}\": "
                        "${usage}")
  endif()
  _pluginsdk_require_plugin_and_host(pluginsdk_add_check ${target})
  if(NOT DEFINED arg_STRICTNESS)
    set(arg_STRICTNESS 5)
  endif()
  if(NOT DEFINED arg_SEED)
    set(arg_SEED 1)
  endif()
  if(NOT arg_STRICTNESS MATCHES "^([1-9]|10)$")
    message(FATAL_ERROR "pluginsdk_add_check(${target}): STRICTNESS \"${arg_STRICTNESS}\" is not "
                        "a whole number from 1 to 10")
  endif()
  # The host takes any 64-bit seed; CMake's numbers stop at 63 bits, so only the digits are
  # looked at here and the host refuses one that is too large.
  if(NOT arg_SEED MATCHES "^[0-9]+$")
    message(FATAL_ERROR "pluginsdk_add_check(${target}): SEED \"${arg_SEED}\" is not a whole "
                        "number of 0 or more")
  endif()
  add_test(NAME ${target}.check
    COMMAND $<TARGET_FILE:pluginsdk::scorewarp-sim> --check --strictness=${arg_STRICTNESS}
            --seed=${arg_SEED} --junit=${CMAKE_CURRENT_BINARY_DIR}/${target}.check.xml
            $<TARGET_FILE:${target}>)
endfunction()

# A `quit` (or `exit`) line ends a script's run: the lines after it would never run, and a
# scenario whose expectations after it are never tried would pass. Such a script is refused.
function(_pluginsdk_refuse_quit_midway target script)
  file(READ ${script} text)
  string(REGEX MATCH "(^|\n)[ \t]*(quit|exit)[ \t]*\r?\n([ \t]*(#[^\n]*)?\r?\n)*[ \t]*[^ \t\r\n#]"
               found "${text}")
  if(found STREQUAL "")
    return()
  endif()
  set(word ${CMAKE_MATCH_2})
  string(FIND "${text}" "${found}" at)
  string(SUBSTRING "${text}" 0 ${at} before)
  string(REGEX MATCHALL "\n" breaks "${before}\n${found}")
  string(REGEX MATCHALL "\n" skipped "${found}")
  list(LENGTH breaks line)
  list(LENGTH skipped after)
  math(EXPR line "${line} - ${after} + 1")
  cmake_path(GET script FILENAME file)
  message(FATAL_ERROR "pluginsdk_add_scenario(${target}): ${file}:${line}: ${word} ends "
                      "the run there, so the lines after it would never run; remove it or the "
                      "lines after it")
endfunction()

# pluginsdk_add_scenario(TARGET SCRIPT): a test, TARGET.scenario.NAME (NAME the script's file
# name without its extension), that loads the plug-in library TARGET in the host
# pluginsdk::scorewarp-sim and runs the console lines of SCRIPT (relative to the folder of the
# CMakeLists.txt that calls it):
#   scorewarp-sim -f SCRIPT TARGET-FILE
# It passes when every line ran and every `expect` and `expect_line` of the script held (the
# host's status 0); a line that failed gives status 1, and its message is in the test's output.
# A script with lines after a `quit`, or a second script of the same file name, is refused.
function(pluginsdk_add_scenario target)
  set(usage "the call is pluginsdk_add_scenario(TARGET SCRIPT)")
  if(NOT ARGC EQUAL 2)
    message(FATAL_ERROR "pluginsdk_add_scenario(${target}) takes one script: ${usage}")
  endif()
  _pluginsdk_require_plugin_and_host(pluginsdk_add_scenario ${target})
  cmake_path(ABSOLUTE_PATH ARGV1 BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} OUTPUT_VARIABLE script)
  if(NOT EXISTS ${script} OR IS_DIRECTORY ${script})
    message(FATAL_ERROR "pluginsdk_add_scenario(${target}): there is no script file ${script}")
  endif()
  cmake_path(GET script STEM name)
  _pluginsdk_refuse_quit_midway(${target} ${script})
  if(TEST ${target}.scenario.${name})
    message(FATAL_ERROR "pluginsdk_add_scenario(${target}): there is a test ${target}.scenario."
                        "${name} already, from another script named ${name}; give ${script} "
                        "another file name")
  endif()
  add_test(NAME ${target}.scenario.${name}
    COMMAND $<TARGET_FILE:pluginsdk::scorewarp-sim> -f ${script} $<TARGET_FILE:${target}>)
  # Editing the script changes what the test runs, not how it is configured; a new name does.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${script})
endfunction()
