cmake_minimum_required(VERSION 3.25)
# Checks that no program or library the build makes names an empty folder in its RUNPATH or
# RPATH: the dynamic linker reads an empty entry (a leading or trailing ':', or '::') as the
# working directory, and would load a file there named as one of the file's libraries. CMake
# pads a build-tree RPATH that the install rewrites with a trailing ':', so every file given an
# installed RPATH must be linked with it in the build tree too (cmake/Install.cmake).
#
#   cmake -DOBJDUMP=objdump -DFILES=path,path... -P check_runpaths.cmake  (ELF files)
include(${CMAKE_CURRENT_LIST_DIR}/../support/Elf.cmake)
string(REPLACE "," ";" FILES "${FILES}")
set(failures "")
foreach(file IN LISTS FILES)
  elf_dynamic_section(${file} ${OBJDUMP} headers)
  string(REGEX MATCHALL "(RUNPATH|RPATH) +[^\n]*" paths "${headers}")
  foreach(entry IN LISTS paths)
    string(REGEX REPLACE "^(RUNPATH|RPATH) +" "" path "${entry}")
    string(STRIP "${path}" path)
    if(path MATCHES "^:|:$|::")
      string(APPEND failures
             "${file}: ${CMAKE_MATCH_0} in \"${path}\": an empty entry, the working directory\n")
    endif()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
