cmake_minimum_required(VERSION 3.25)
# Runs scorewarp-sim with one of its output streams on /dev/full (every write fails) and checks
# that the run fails with status 4 and, when standard error can be written, says why, with the
# system's reason.
#
#   cmake -DSIM=... -DSTREAM=output|error -P
if(STREAM STREQUAL "output")
  # A run whose whole output fits one block: the failure shows only when it is flushed at the end.
  execute_process(COMMAND ${SIM} -c plugin_enabled
    OUTPUT_FILE /dev/full ERROR_VARIABLE err RESULT_VARIABLE status)
  set(wanted "scorewarp-sim: write error on standard output: No space left on device\n")
else()
  # A failing line has an error to write.
  execute_process(COMMAND ${SIM} -c "no_such_command" -c plugin_enabled
    OUTPUT_VARIABLE out ERROR_FILE /dev/full RESULT_VARIABLE status)
  set(err "")
  set(wanted "")
endif()
if(NOT status STREQUAL "4")
  message(FATAL_ERROR "exit status ${status}, expected 4 for a failed write")
endif()
if(NOT err STREQUAL wanted)
  message(FATAL_ERROR "standard error is \"${err}\", expected \"${wanted}\"")
endif()
