# Where `cmake --install` puts each file under its prefix (the rules are in cmake/Install.cmake):
#   bin/scorewarp-sim                      the simulated host
#   lib/libpluginsdk.so                    the host side of the plug-in boundary
#   lib/libpluginsdk-plugin.a              the plug-in base class, for a build without CMake
#   lib/scorewarp/ScorewarpPlugin.so       the plug-in the host loads when given none, and the
#   lib/scorewarp/scorewarp_offscreen.so   module it draws screenshots with
#   include/pluginsdk/*.h                  the SDK's headers
#   share/pluginsdk/BakkesModPlugin.cpp    the plug-in base class, compiled into each plug-in
#   share/pluginsdk/template/              the template a plug-in starts from
#   lib/cmake/pluginsdk/                   the CMake package, with pluginsdk_add_plugin
#   lib/pkgconfig/pluginsdk.pc             the pkg-config file
# (lib is GNUInstallDirs' library folder.) On Windows the two libraries of lib/scorewarp lie in
# bin, beside the executable, where Windows looks first. Every path a file holds to another is
# relative, so the tree works wherever it is copied.
include(GNUInstallDirs)

if(WIN32)
  set(SCOREWARP_INSTALL_LIBRARY_FOLDER ${CMAKE_INSTALL_BINDIR})
else()
  set(SCOREWARP_INSTALL_LIBRARY_FOLDER ${CMAKE_INSTALL_LIBDIR}/scorewarp)
endif()
# The host finds what it ships with from its own folder (sim/base's Platform.cpp, shippedFile).
file(RELATIVE_PATH SCOREWARP_INSTALL_LIBRARY_FOLDER_FROM_BINDIR /prefix/${CMAKE_INSTALL_BINDIR}
     /prefix/${SCOREWARP_INSTALL_LIBRARY_FOLDER})
if(SCOREWARP_INSTALL_LIBRARY_FOLDER_FROM_BINDIR STREQUAL "")
  set(SCOREWARP_INSTALL_LIBRARY_FOLDER_FROM_BINDIR .)
endif()
