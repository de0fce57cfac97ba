cmake_minimum_required(VERSION 3.25)
# Reads the plug-in library's table of exported names and checks that a host finds `exports`,
# `getPlugin` and `deleteMe` by their plain names, that no Dear ImGui, fmt or text symbol
# leaks out (the plug-in's copies must stay its own), and on ELF that no GNU unique symbol is
# exported (one keeps the library in memory after the host closes it; the plug-in's code has
# standard library instances that make them, unless the build keeps them local). Nothing else is
# exported but the members, table of virtual operations and type information of the
# BakkesModPlugin base: a Windows DLL the same as an ELF library under plugin-exports.map, so
# the other interfaces the plug-in implements (PluginSettingsWindow, PluginWindow) stay its own.
#
#   cmake -DLIBRARY=path -DOBJDUMP=x86_64-w64-mingw32-objdump -P      (a Windows DLL)
#   cmake -DLIBRARY=path -DNM=nm -P                                   (an ELF library)
if(OBJDUMP)
  execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
  # The export table lists one "[ ordinal] name" line per name after this heading.
  string(FIND "${dump}" "[Ordinal/Name Pointer] Table" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${LIBRARY} has no export name table")
  endif()
  string(SUBSTRING "${dump}" ${at} -1 dump)
  string(REGEX MATCHALL "\\[ *[0-9]+\\] [^\n]+" lines "${dump}")
  list(TRANSFORM lines REPLACE "^\\[ *[0-9]+\\] " "")
else()
  execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY} OUTPUT_VARIABLE dump
                  RESULT_VARIABLE status)
  string(REGEX MATCHALL "[^\n]+" lines "${dump}")
  # nm writes a GNU unique symbol's type as `u`.
  string(REGEX MATCHALL "[^\n]* u [^\n]+" unique "${dump}")
  list(TRANSFORM lines REPLACE "^.* " "")
endif()
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot read the exports of ${LIBRARY}")
endif()

set(failures "")
foreach(line IN LISTS unique)
  string(APPEND failures "exports a GNU unique symbol: ${line}\n")
endforeach()
foreach(name exports getPlugin deleteMe)
  if(NOT name IN_LIST lines)
    string(APPEND failures "missing export by plain name: ${name}\n")
  endif()
endforeach()
foreach(name IN LISTS lines)
  if(NOT name MATCHES "^(exports|getPlugin|deleteMe|_ZN15BakkesModPlugin.*|_ZT[VIS]15BakkesModPlugin)$")
    string(APPEND failures "exports more than the entry points and the base class: ${name}\n")
  endif()
  # Mangled names of namespace ImGui, of Im* types, and of namespaces fmt and text.
  if(name MATCHES "ImGui|N3fmt|N4text|^_Z[0-9]+Im[A-Z]|^Im[A-Z]")
    string(APPEND failures "exports a Dear ImGui, fmt or text symbol: ${name}\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
