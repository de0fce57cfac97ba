# The faulty plug-ins --check must fail, each with the fault named, and its scenarios; included
# by CMakeLists.txt beside the other fixtures.

# check_faulty_commands.cpp built once per fault.
foreach(fault throw42 crash hang)
  add_fixture(check_${fault} check_faulty_commands)
  target_compile_definitions(fixture_check_${fault} PRIVATE FAULT=${fault})
endforeach()
add_fixture(check_throwing_callback)
add_fixture(check_unbalanced_ui)
fixture_draws(check_unbalanced_ui)

# NAME | exit status | plug-in | options, as in CMakeLists.txt.
list(APPEND scenarios
  "check_list|0|default|--list"
  "check_strictness_10|0|default|--check --strictness=10"
  "check_only|0|default|--check --only=record --only=ui-s*"
  "check_unknown_name|2|default|--check --only=no-such-check"
  "check_only_empty|2|default|--check --only="
  "check_only_control|2|default|--check"
  "check_bad_strictness|2|default|--check --strictness=11"
  "check_option_without_check|2|default|--json"
  "check_unbalanced_ui|1|check_unbalanced_ui|--check --only=ui-stacks")
# Windows runs the checks in-process: there a crash or a hang would end or stop the whole run.
if(NOT WIN32)
  list(APPEND scenarios
    "check_crash|1|check_crash|--check"
    "check_hang|1|check_hang|--check --timeout-ms=300 --strictness=1")
endif()

# --check's report and the faults whose message depends on the host's guards, matched loosely.
add_executable(check_tests check_test.cpp)
target_compile_definitions(check_tests PRIVATE
  SCOREWARP_PLUGIN="$<TARGET_FILE:ScorewarpPlugin>"
  PLUGIN_WRONG_REVISION="$<TARGET_FILE:fixture_wrong_revision>"
  CHECK_THROW42="$<TARGET_FILE:fixture_check_throw42>"
  CHECK_THROWING_CALLBACK="$<TARGET_FILE:fixture_check_throwing_callback>"
  CHECK_UNBALANCED_UI="$<TARGET_FILE:fixture_check_unbalanced_ui>"
  HOSTILE_PLUGIN="$<TARGET_FILE:fixture_hostile>")
# Its globs and JSON strings are the checks' own helpers.
target_include_directories(check_tests PRIVATE ${PROJECT_SOURCE_DIR}/sim/check/src
                                               ${PROJECT_SOURCE_DIR}/sim/cli/src)
target_link_libraries(check_tests PRIVATE scorewarp_cli GTest::gtest_main)
add_dependencies(check_tests ScorewarpPlugin fixture_wrong_revision fixture_check_throw42
  fixture_check_throwing_callback fixture_check_unbalanced_ui fixture_hostile)
scorewarp_warnings(check_tests)
scorewarp_discover_tests(check_tests TEST_PREFIX sim.)

# scorewarp-sim --check run as a user runs it, against the hostile plug-in: its whole output,
# its status, and the processes it leaves (POSIX: fork, exec and /proc).
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  add_executable(check_process_tests check_process_test.cpp)
  target_compile_definitions(check_process_tests PRIVATE
    SCOREWARP_SIM="$<TARGET_FILE:scorewarp-sim>"
    HOSTILE_PLUGIN="$<TARGET_FILE:fixture_hostile>"
    FIXTURE_DIR="$<TARGET_FILE_DIR:fixture_hostile>")
  target_link_libraries(check_process_tests PRIVATE GTest::gtest_main)
  add_dependencies(check_process_tests scorewarp-sim fixture_hostile)
  scorewarp_warnings(check_process_tests)
  scorewarp_discover_tests(check_process_tests TEST_PREFIX sim.)
endif()
