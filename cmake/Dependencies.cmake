# Every dependency comes from a Debian 12 package; nothing is downloaded at build time.
#
# fmt::fmt             compiled fmt, for the simulated host and pluginsdk
# fmt::fmt-header-only fmt inside the user's own code, for the plug-in, which stays self-contained
# imgui::imgui         Dear ImGui, one static copy in each program and in the plug-in
# GTest::gtest_main    GoogleTest
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/WindowsDependencies.cmake)
  return()
endif()

find_package(fmt REQUIRED)  # libfmt-dev

# Dear ImGui (libimgui-dev) ships only a static archive, built position-independent, and uses
# stb_truetype from libstb-dev. Each program and the plug-in link their own copy.
find_path(IMGUI_INCLUDE_DIR imgui.h PATH_SUFFIXES imgui REQUIRED)
find_library(IMGUI_LIBRARY NAMES libimgui.a REQUIRED)
find_library(STB_LIBRARY NAMES libstb.a REQUIRED)
add_library(imgui_static STATIC IMPORTED GLOBAL)
set_target_properties(imgui_static PROPERTIES
  IMPORTED_LOCATION ${IMGUI_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${IMGUI_INCLUDE_DIR}
  INTERFACE_LINK_LIBRARIES "${STB_LIBRARY};m")
add_library(imgui::imgui ALIAS imgui_static)

if(SCOREWARP_TESTS)
  find_package(GTest REQUIRED)  # googletest, libgtest-dev
endif()
if(SCOREWARP_BENCH)
  find_package(benchmark REQUIRED)  # libbenchmark-dev
endif()
