cmake_minimum_required(VERSION 3.25)
# Fails when a file of one of the simulated host's layers includes a header of a layer it must
# not reach, or when sim/ holds a folder this table does not know. The build refuses such an
# include only while the CMake links are right; this keeps the links themselves from turning
# round (a lower layer made to link an upper one so that an include compiles).
#
#   cmake -DSIM=path/to/sim -P check_layers.cmake
#
# Each layer and the layers under it that it may include from, as docs/architecture.md draws
# them.
set(layers base console game loading uidriving core check view cli)
set(below_base "")
set(below_console base)
set(below_game base console)
set(below_loading base)
set(below_uidriving base)
set(below_core base console game loading uidriving)
set(below_check ${below_core} core)
set(below_view ${below_core} core)
set(below_cli ${below_core} core check view)

set(failures "")
file(GLOB folders LIST_DIRECTORIES true RELATIVE ${SIM} ${SIM}/*)
foreach(folder IN LISTS folders)
  if(IS_DIRECTORY ${SIM}/${folder} AND NOT folder IN_LIST layers)
    string(APPEND failures "sim/${folder} is no layer this check knows: give it a row\n")
  endif()
endforeach()

string(REPLACE ";" "|" any_layer "${layers}")
foreach(layer IN LISTS layers)
  file(GLOB_RECURSE files RELATIVE ${SIM} ${SIM}/${layer}/*.h ${SIM}/${layer}/*.cpp)
  if(NOT files)
    string(APPEND failures "sim/${layer} holds no sources\n")
  endif()
  foreach(file IN LISTS files)
    file(STRINGS ${SIM}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]+\"(${any_layer})/")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[^\"]*\"([^/\"]+)/([^\"]*)\".*$" "\\1" reached "${line}")
      string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" header "${line}")
      if(NOT reached STREQUAL layer AND NOT reached IN_LIST below_${layer})
        string(REPLACE ";" ", " allowed "${below_${layer}}")
        if(allowed STREQUAL "")
          set(allowed "no other layer")
        endif()
        string(APPEND failures
               "sim/${file} includes ${header}: ${layer} may include from ${allowed}\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
