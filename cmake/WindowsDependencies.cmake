# The dependencies of the Windows cross build, from the sources and headers Debian ships:
# Debian's Linux libraries cannot be linked into Windows programs.

# fmt, header-only everywhere: through a folder that holds only a link to Debian's fmt headers,
# since the whole system include folder would bring Linux C headers into the Windows build.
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

# Dear ImGui from Debian's source package, fetched by scripts/fetch-imgui-source.sh.
set(SCOREWARP_IMGUI_SOURCE ${PROJECT_SOURCE_DIR}/.deps/imgui
    CACHE PATH "Dear ImGui sources (Debian source package imgui)")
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
add_library(imgui::imgui ALIAS imgui_static)

# GoogleTest from the sources Debian's googletest package installs.
if(SCOREWARP_TESTS)
  set(SCOREWARP_GTEST_SOURCE /usr/src/googletest
      CACHE PATH "GoogleTest sources (Debian package googletest)")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(${SCOREWARP_GTEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest
                   EXCLUDE_FROM_ALL SYSTEM)  # defines GTest::gtest and GTest::gtest_main
endif()
