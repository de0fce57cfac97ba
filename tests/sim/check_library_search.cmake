cmake_minimum_required(VERSION 3.25)
# Runs the host from a working directory that holds a file named as one of the host's shared
# libraries, which is not a library: the dynamic linker must not look there, so the host starts.
# An empty entry in the host's RUNPATH (CMake pads an RPATH it rewrites at install with a
# trailing ':') made it search the working directory first and stop at that file.
#
#   cmake -DHOST=path -DDIR=scratch-folder -P check_library_search.cmake
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
foreach(name libfmt.so.9 libstdc++.so.6 libc.so.6)
  file(WRITE ${DIR}/${name} "not a library\n")
endforeach()
execute_process(COMMAND ${HOST} --version WORKING_DIRECTORY ${DIR}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE_RECURSE ${DIR})
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the host did not start from ${DIR} (status ${status}):\n${err}")
endif()
