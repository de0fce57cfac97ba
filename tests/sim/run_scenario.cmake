cmake_minimum_required(VERSION 3.25)
# Runs one scenario: scorewarp-sim with a script (NAME.sim; without one, on the options alone),
# compared with its expected standard output and exit status. Standard error must hold each line
# of NAME.err (with @PLUGIN@ replaced by the plug-in path), or be empty when the scenario has no
# .err file.
#
# NAME.args, where there is one, holds more options, one per line, in which `\n` stands for a line
# break (a -c line that holds one). NAME.env, where there is one, holds VARIABLE=value lines set
# in scorewarp-sim's environment (the hostile plug-in reads its faults from HOSTILE). @VERSION@
# in NAME.out stands for the project's version, @PLUGIN@ for the plug-in path.
# Windows programs end lines with "\r\n"; the texts compared are the same on every platform.
# The frames a crashed check names under its line ("    at ..."), which hold the build's
# offsets, are left out of the standard output compared: their own tests check them.
#
#   cmake -DSIM=... [-DEMULATOR=a|b] -DSCENARIO=dir/NAME -DEXIT=N [-DPLUGIN=path[,path]...]
#         [-DOPTIONS=a,b]
#         -DWORK=dir [-DVERSION=x.y.z] -P
string(REPLACE "," ";" OPTIONS "${OPTIONS}")
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
set(command ${EMULATOR} ${SIM} ${OPTIONS})
if(EXISTS ${SCENARIO}.args)
  file(STRINGS ${SCENARIO}.args args)
  foreach(arg IN LISTS args)
    string(REPLACE "\\n" "\n" arg "${arg}")
    list(APPEND command "${arg}")
  endforeach()
endif()
if(EXISTS ${SCENARIO}.sim)
  list(APPEND command -f ${SCENARIO}.sim)
endif()
if(PLUGIN)
  string(REPLACE "," ";" plugins "${PLUGIN}")
  list(APPEND command ${plugins})
endif()
if(EXISTS ${SCENARIO}.env)
  file(STRINGS ${SCENARIO}.env variables)
  foreach(variable IN LISTS variables)
    string(FIND "${variable}" "=" equals)
    string(SUBSTRING "${variable}" 0 ${equals} key)
    math(EXPR equals "${equals} + 1")
    string(SUBSTRING "${variable}" ${equals} -1 value)
    set(ENV{${key}} "${value}")
  endforeach()
endif()
execute_process(COMMAND ${command}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
string(REPLACE "\r\n" "\n" out "${out}")
string(REPLACE "\r\n" "\n" err "${err}")
string(REGEX REPLACE "\n    at [^\n]*" "" out "${out}")

get_filename_component(name ${SCENARIO} NAME)
set(failures "")
file(READ ${SCENARIO}.out expected)
string(REPLACE "@VERSION@" "${VERSION}" expected "${expected}")
string(REPLACE "@PLUGIN@" "${PLUGIN}" expected "${expected}")
if(NOT out STREQUAL expected)
  file(WRITE ${WORK}/${name}.actual "${out}")
  execute_process(COMMAND diff -u ${SCENARIO}.out ${WORK}/${name}.actual OUTPUT_VARIABLE diff)
  string(APPEND failures "standard output differs:\n${diff}\n")
endif()
if(NOT status STREQUAL EXIT)
  string(APPEND failures "exit status ${status}, expected ${EXIT}\n")
  if(EMULATOR AND status EQUAL 53)
    string(APPEND failures "(wine's status 53: a DLL the program needs was not found)\n")
  endif()
endif()
if(EXISTS ${SCENARIO}.err)
  file(STRINGS ${SCENARIO}.err wanted)
  foreach(line IN LISTS wanted)
    string(REPLACE "@PLUGIN@" "${PLUGIN}" line "${line}")
    string(FIND "${err}" "${line}" at)
    if(at EQUAL -1)
      string(APPEND failures "standard error lacks: ${line}\n")
    endif()
  endforeach()
elseif(NOT err STREQUAL "")
  string(APPEND failures "unexpected standard error\n")
endif()

if(failures)
  message(FATAL_ERROR "${failures}--- standard error:\n${err}")
endif()
