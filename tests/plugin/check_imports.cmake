cmake_minimum_required(VERSION 3.25)
# Checks that a plug-in library binds none of the SDK's names when it is loaded: every wrapper
# operation and handle member is inline in the SDK's headers and calls the host's backend through
# its table of virtual operations, so the library needs no libpluginsdk and imports no SDK name.
# Each imported name is looked up through every library of the host at every load, and the SDK's
# mangled names are long: an out-of-line operation slips in as an import here.
#
#   cmake -DLIBRARY=path -DNM=nm -DOBJDUMP=objdump -P check_imports.cmake  (an ELF file)
include(${CMAKE_CURRENT_LIST_DIR}/../support/Elf.cmake)
elf_imports(${LIBRARY} ${NM} imports)
elf_dynamic_section(${LIBRARY} ${OBJDUMP} headers)

set(failures "")
if(headers MATCHES "NEEDED +(libpluginsdk[^\n]*)")
  string(APPEND failures "needs ${CMAKE_MATCH_1} at load\n")
endif()
foreach(name IN LISTS imports)
  if(name MATCHES "Wrapper|pluginsdk|BakkesModPlugin")
    string(APPEND failures "imports an SDK name: ${name}\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
