cmake_minimum_required(VERSION 3.25)
# Reads the plug-in library's full symbol table and its imports and checks that its private Dear
# ImGui is the sectioned one, linked with --gc-sections (pluginsdkAddPlugin.cmake): parts of Dear
# ImGui the plug-in never calls are not in it, what it draws with is, and nothing of Dear ImGui,
# fmt or text is left for the host to provide. A whole archive member linked in (Debian's
# libimgui.a has one object per source file) brings the tools below along with what is used.
# The same holds for a program (the root CMakeLists.txt links executables with --gc-sections),
# given the symbols it draws with as USED; a program takes fmt from the shared libfmt, so only
# Dear ImGui must not be left to the dynamic linker.
#
#   cmake -DLIBRARY=path -DNM=nm [-DUSED=symbol,...] -P check_sections.cmake  (an ELF file)
include(${CMAKE_CURRENT_LIST_DIR}/../support/Elf.cmake)
execute_process(COMMAND ${NM} ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot read the symbols of ${LIBRARY}")
endif()
elf_imports(${LIBRARY} ${NM} imports)

set(failures "")
# Dear ImGui's own tools, which no plug-in code calls: each sits in a source file (imgui.cpp,
# imgui_widgets.cpp, imgui_draw.cpp) the plug-in uses other parts of.
foreach(unused
    _ZN5ImGui17ShowMetricsWindowEPb        # ImGui::ShowMetricsWindow(bool*)
    _ZN5ImGui15DebugNodeWindowEP11ImGuiWindowPKc  # ImGui::DebugNodeWindow
    _ZN5ImGui8LogToTTYEi                   # ImGui::LogToTTY(int)
    _ZN5ImGui9PlotLinesEPKcPKfiiS1_ff6ImVec2i  # ImGui::PlotLines
    _ZN11ImFontAtlas25GetGlyphRangesChineseFullEv)  # ImFontAtlas::GetGlyphRangesChineseFull
  if(symbols MATCHES " ${unused}(\n|$)")
    string(APPEND failures "carries Dear ImGui code it never calls: ${unused}\n")
  endif()
endforeach()
# What the settings panel draws with, so that a symbol table that reads empty fails too.
set(private "ImGui|N3fmt|N4text|^_Z[0-9]+Im[A-Z]|^Im[A-Z]|^stb")
if(DEFINED USED)
  string(REPLACE "," ";" USED "${USED}")
  set(private "ImGui|^_Z[0-9]+Im[A-Z]|^Im[A-Z]|^stb")
else()
  set(USED _ZN5ImGui8CheckboxEPKcPb _ZN5ImGui10BeginComboEPKcS1_i)
endif()
foreach(used IN LISTS USED)
  if(NOT symbols MATCHES " ${used}(\n|$)")
    string(APPEND failures "lacks Dear ImGui code it calls: ${used}\n")
  endif()
endforeach()
foreach(name IN LISTS imports)
  if(name MATCHES "${private}")
    string(APPEND failures "leaves a Dear ImGui, fmt or text symbol to the host: ${name}\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
