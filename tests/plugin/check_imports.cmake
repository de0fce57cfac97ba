cmake_minimum_required(VERSION 3.25)
# Checks that a plug-in library binds none of the SDK's names when it is loaded: every wrapper
# operation and handle member is inline in the SDK's headers and calls the host's backend through
# its table of virtual operations, so the library needs no libpluginsdk and imports no SDK name.
# Each imported name is looked up through every library of the host at every load, and the SDK's
# mangled names are long: an out-of-line operation slips in as an import here.
#
#   cmake -DLIBRARY=path -DNM=nm -DOBJDUMP=objdump -P check_imports.cmake  (an ELF file)
execute_process(COMMAND ${NM} -D --undefined-only ${LIBRARY} OUTPUT_VARIABLE imports
                RESULT_VARIABLE import_status)
execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE headers
                RESULT_VARIABLE header_status)
if(NOT import_status EQUAL 0 OR NOT header_status EQUAL 0 OR NOT headers MATCHES "NEEDED")
  message(FATAL_ERROR "cannot read the imports of ${LIBRARY}")
endif()

set(failures "")
if(headers MATCHES "NEEDED +(libpluginsdk[^\n]*)")
  string(APPEND failures "needs ${CMAKE_MATCH_1} at load\n")
endif()
string(REGEX MATCHALL "[^\n]+" imports "${imports}")
foreach(line IN LISTS imports)
  string(REGEX REPLACE "^.* " "" name "${line}")
  if(name MATCHES "Wrapper|pluginsdk|BakkesModPlugin")
    string(APPEND failures "imports an SDK name: ${name}\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
