# Every dependency comes from a Debian 12 package or source package, installed or fetched by
# scripts/install-deps.sh; nothing is downloaded at build time.
#
# fmt::fmt             compiled fmt, for the simulated host and pluginsdk
# fmt::fmt-header-only fmt inside the user's own code, for the plug-in, which stays self-contained
# imgui::imgui         Dear ImGui, one static copy in each program and in the plug-in
# GTest::gtest_main    GoogleTest
#
# The Windows cross build cannot link Debian's Linux libraries: it uses fmt header-only, builds
# Dear ImGui from Debian's source package and GoogleTest from Debian's sources. A native Windows
# build (MSVC) finds fmt and GoogleTest with find_package and is given Dear ImGui's sources.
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
if(windows_cross)
  set(SCOREWARP_IMGUI_SOURCE ${PROJECT_SOURCE_DIR}/.deps/imgui
      CACHE PATH "Dear ImGui sources (Debian source package imgui)")
endif()
if(SCOREWARP_IMGUI_SOURCE)
  if(NOT EXISTS ${SCOREWARP_IMGUI_SOURCE}/imgui.h)
    message(FATAL_ERROR
      "no Dear ImGui sources in ${SCOREWARP_IMGUI_SOURCE}: run scripts/fetch-imgui-source.sh")
  endif()
  add_library(imgui_static STATIC
    ${SCOREWARP_IMGUI_SOURCE}/imgui.cpp
    ${SCOREWARP_IMGUI_SOURCE}/imgui_draw.cpp
    ${SCOREWARP_IMGUI_SOURCE}/imgui_tables.cpp
    ${SCOREWARP_IMGUI_SOURCE}/imgui_widgets.cpp)
  target_include_directories(imgui_static SYSTEM PUBLIC ${SCOREWARP_IMGUI_SOURCE})
  # The hosts give it their own clipboard: it needs no Win32 clipboard or input method calls.
  target_compile_definitions(imgui_static PUBLIC IMGUI_DISABLE_WIN32_FUNCTIONS=1)
else()
  # Debian's libimgui-dev ships only a static archive, built position-independent, and uses
  # stb_truetype from libstb-dev. Each program and the plug-in link their own copy.
  find_path(IMGUI_INCLUDE_DIR imgui.h PATH_SUFFIXES imgui REQUIRED)
  find_library(IMGUI_LIBRARY NAMES libimgui.a REQUIRED)
  find_library(STB_LIBRARY NAMES libstb.a REQUIRED)
  add_library(imgui_static STATIC IMPORTED GLOBAL)
  set_target_properties(imgui_static PROPERTIES
    IMPORTED_LOCATION ${IMGUI_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${IMGUI_INCLUDE_DIR}
    INTERFACE_LINK_LIBRARIES "${STB_LIBRARY};m")
endif()
add_library(imgui::imgui ALIAS imgui_static)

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
