# Every dependency comes from a Debian 12 package or source package, installed or fetched by
# scripts/install-deps.sh; nothing is downloaded at build time.
#
# fmt::fmt             compiled fmt, for the simulated host and pluginsdk
# fmt::fmt-header-only fmt inside the user's own code, for the plug-in, which stays self-contained
# imgui::imgui         Dear ImGui built from its source, one static copy in each program
# imgui_sectioned      the same, the plug-ins' private copy (and the Windows programs')
# GTest::gtest_main    GoogleTest
#
# The Windows cross build cannot link Debian's Linux libraries: it uses fmt header-only and
# GoogleTest from Debian's sources.
# A native Windows build (MSVC) finds fmt and GoogleTest with find_package and is given Dear
# ImGui's sources.
set(windows_cross OFF)
if(WIN32 AND CMAKE_CROSSCOMPILING)
  set(windows_cross ON)
endif()

# ---- fmt
if(windows_cross)
  # Through a folder that holds only a link to Debian's fmt headers: the whole system include
  # folder would bring Linux C headers into the Windows build.
  set(SCOREWARP_FMT_HEADERS /usr/include/fmt CACHE PATH "Debian's fmt headers (libfmt-dev)")
  if(NOT EXISTS ${SCOREWARP_FMT_HEADERS}/format.h)
    message(FATAL_ERROR "no fmt headers in ${SCOREWARP_FMT_HEADERS}: run scripts/install-deps.sh")
  endif()
  set(fmt_include ${PROJECT_BINARY_DIR}/fmt-include)
  file(MAKE_DIRECTORY ${fmt_include})
  file(CREATE_LINK ${SCOREWARP_FMT_HEADERS} ${fmt_include}/fmt SYMBOLIC)
  add_library(fmt_headers INTERFACE)
  target_include_directories(fmt_headers SYSTEM INTERFACE ${fmt_include})
  target_compile_definitions(fmt_headers INTERFACE FMT_HEADER_ONLY=1)
  add_library(fmt::fmt ALIAS fmt_headers)
  add_library(fmt::fmt-header-only ALIAS fmt_headers)
else()
  find_package(fmt REQUIRED)  # libfmt-dev
endif()

# ---- Dear ImGui
include(GNUInstallDirs)  # the installed copy's include folder
# The plug-ins' private copy, imgui_sectioned, is compiled from Debian's source package (fetched
# into .deps/imgui by scripts/fetch-imgui-source.sh) with one section per function and per
# object, so that a plug-in linked with --gc-sections (pluginsdk_add_plugin) carries only the
# parts of Dear ImGui its code reaches: mapping that copy is most of what loading a plug-in
# costs. It is installed with the SDK as libpluginsdk-imgui.a, with its headers. On Linux it is
# compiled as Debian compiles its archive, with stb's headers from libstb-dev.
set(SCOREWARP_IMGUI_SOURCE ${PROJECT_SOURCE_DIR}/.deps/imgui
    CACHE PATH "Dear ImGui sources (Debian source package imgui)")
if(NOT EXISTS ${SCOREWARP_IMGUI_SOURCE}/imgui.h)
  message(FATAL_ERROR
    "no Dear ImGui sources in ${SCOREWARP_IMGUI_SOURCE}: run scripts/fetch-imgui-source.sh")
endif()
add_library(imgui_sectioned STATIC
  ${SCOREWARP_IMGUI_SOURCE}/imgui.cpp
  ${SCOREWARP_IMGUI_SOURCE}/imgui_draw.cpp
  ${SCOREWARP_IMGUI_SOURCE}/imgui_tables.cpp
  ${SCOREWARP_IMGUI_SOURCE}/imgui_widgets.cpp)
target_include_directories(imgui_sectioned SYSTEM PUBLIC
  $<BUILD_INTERFACE:${SCOREWARP_IMGUI_SOURCE}>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/pluginsdk-imgui>)
# Hidden: nothing of it is a plug-in's to export.
set_target_properties(imgui_sectioned PROPERTIES
  OUTPUT_NAME pluginsdk-imgui
  EXPORT_NAME imgui
  POSITION_INDEPENDENT_CODE ON
  CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  # Its warnings are its authors' (-w): the project's warnings are for its own code.
  target_compile_options(imgui_sectioned PRIVATE -ffunction-sections -fdata-sections -w)
endif()
if(WIN32)
  # The hosts give it their own clipboard: it needs no Win32 clipboard or input method calls.
  target_compile_definitions(imgui_sectioned PUBLIC IMGUI_DISABLE_WIN32_FUNCTIONS=1)
else()
  find_path(SCOREWARP_STB_INCLUDE_DIR stb/stb_truetype.h REQUIRED)
  target_include_directories(imgui_sectioned SYSTEM PRIVATE ${SCOREWARP_STB_INCLUDE_DIR})
  target_compile_definitions(imgui_sectioned PRIVATE
    "IMGUI_STB_RECT_PACK_FILENAME=<stb/stb_rect_pack.h>"
    "IMGUI_STB_TRUETYPE_FILENAME=<stb/stb_truetype.h>")
  target_link_libraries(imgui_sectioned PUBLIC m)
endif()

if(WIN32)
  # The programs' copy: the same sources, its assertions compiled out as the build type says.
  add_library(imgui::imgui ALIAS imgui_sectioned)
else()
  # The programs' copy (imgui::imgui): the same sources, with the C++ string helpers of the
  # source's misc/cpp that the view's console pane uses, compiled as Debian compiles its
  # libimgui.a (its assertions kept whatever the build type: a plug-in's unbalanced drawing
  # aborts in a fixture's copy as it would in Debian's) and with one section per function. The
  # executables link with --gc-sections (the root CMakeLists.txt), so each maps only the parts
  # of Dear ImGui it reaches: Debian's archive, one section per source file, put all of Dear
  # ImGui and its backends in every program. The view compiles the backends it uses from the
  # same source (sim/view/CMakeLists.txt).
  add_library(imgui_programs STATIC
    ${SCOREWARP_IMGUI_SOURCE}/imgui.cpp
    ${SCOREWARP_IMGUI_SOURCE}/imgui_draw.cpp
    ${SCOREWARP_IMGUI_SOURCE}/imgui_tables.cpp
    ${SCOREWARP_IMGUI_SOURCE}/imgui_widgets.cpp
    ${SCOREWARP_IMGUI_SOURCE}/misc/cpp/imgui_stdlib.cpp)
  target_include_directories(imgui_programs SYSTEM PUBLIC
    ${SCOREWARP_IMGUI_SOURCE} ${SCOREWARP_IMGUI_SOURCE}/misc/cpp)
  target_include_directories(imgui_programs SYSTEM PRIVATE ${SCOREWARP_STB_INCLUDE_DIR})
  target_compile_definitions(imgui_programs PRIVATE
    "IMGUI_STB_RECT_PACK_FILENAME=<stb/stb_rect_pack.h>"
    "IMGUI_STB_TRUETYPE_FILENAME=<stb/stb_truetype.h>")
  target_compile_options(imgui_programs PRIVATE -ffunction-sections -fdata-sections -w -UNDEBUG)
  set_target_properties(imgui_programs PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_link_libraries(imgui_programs PUBLIC m)
  add_library(imgui::imgui ALIAS imgui_programs)
endif()

# ---- GoogleTest and Google Benchmark
if(SCOREWARP_TESTS)
  if(windows_cross)
    set(SCOREWARP_GTEST_SOURCE /usr/src/googletest
        CACHE PATH "GoogleTest sources (Debian package googletest)")
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    # Defines GTest::gtest and GTest::gtest_main.
    add_subdirectory(${SCOREWARP_GTEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest
                     EXCLUDE_FROM_ALL SYSTEM)
  else()
    find_package(GTest REQUIRED)  # googletest, libgtest-dev
  endif()
endif()
if(SCOREWARP_BENCH)
  find_package(benchmark REQUIRED)  # libbenchmark-dev
endif()
