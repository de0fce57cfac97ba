# What `cmake --install` installs, in the layout of cmake/InstallLayout.cmake: the simulated host
# with the libraries it ships with, and the SDK a plug-in's author builds against, as a CMake
# package (find_package(pluginsdk)) and a pkg-config file. No installed file holds a path of the
# build or source tree: the RPATHs are relative to each file ($ORIGIN), the package's paths to
# its own folder, and the sources' own paths are written relative to the source tree (the root
# CMakeLists.txt's -ffile-prefix-map).
include(CMakePackageConfigHelpers)

set(sdk_package_folder ${CMAKE_INSTALL_LIBDIR}/cmake/pluginsdk)

# Relative RPATHs: from a file's installed folder to the library folder.
function(scorewarp_relative_rpath target folder)
  if(APPLE OR WIN32)
    return()
  endif()
  file(RELATIVE_PATH to_libdir /prefix/${folder} /prefix/${CMAKE_INSTALL_LIBDIR})
  string(REGEX REPLACE "/$" "" to_libdir "${to_libdir}")
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/${to_libdir}")
endfunction()

# ---- The simulated host, its default plug-in and its screenshot module
scorewarp_relative_rpath(scorewarp-sim ${CMAKE_INSTALL_BINDIR})
# The host's build-tree copy is linked with its installed RPATH, and the library folder that
# RPATH names from the build tree's bin is a link to bin, where libpluginsdk.so is. An RPATH
# the install rewrites is padded by CMake with a trailing ':', an empty entry with which the
# dynamic linker looked for each of the host's libraries in the working directory too: at every
# start a dozen failed opens per library (7 % of a start), and a library of that name in the
# working directory would have been loaded.
if(NOT APPLE AND NOT WIN32)
  set_target_properties(scorewarp-sim PROPERTIES BUILD_WITH_INSTALL_RPATH ON)
  file(RELATIVE_PATH to_libdir /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${CMAKE_INSTALL_LIBDIR})
  cmake_path(ABSOLUTE_PATH to_libdir BASE_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
             NORMALIZE OUTPUT_VARIABLE build_libdir)
  string(REGEX REPLACE "/$" "" build_libdir "${build_libdir}")
  if(NOT EXISTS ${build_libdir})
    cmake_path(GET build_libdir PARENT_PATH build_libdir_parent)
    file(MAKE_DIRECTORY ${build_libdir_parent})
    file(CREATE_LINK ${CMAKE_RUNTIME_OUTPUT_DIRECTORY} ${build_libdir} SYMBOLIC)
  endif()
endif()
# The plug-in needs no RPATH: its libraries (the C++ runtime and libc; nothing of libpluginsdk,
# whose operations are inline) are loaded with any host before it. It is linked without one in
# the build tree too, where CMake would otherwise pad the build folder with the same ':'.
if(NOT APPLE AND NOT WIN32)
  set_target_properties(ScorewarpPlugin PROPERTIES BUILD_WITH_INSTALL_RPATH ON)
endif()
# The host is in the SDK's package too, as pluginsdk::scorewarp-sim, for pluginsdk_add_check.
install(TARGETS scorewarp-sim EXPORT pluginsdkTargets RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS ScorewarpPlugin LIBRARY DESTINATION ${SCOREWARP_INSTALL_LIBRARY_FOLDER})
if(TARGET scorewarp_offscreen)
  install(TARGETS scorewarp_offscreen LIBRARY DESTINATION ${SCOREWARP_INSTALL_LIBRARY_FOLDER})
endif()

# ---- The SDK: its library, headers and the plug-in base class (source and archive)
install(TARGETS pluginsdk pluginsdk_plugin EXPORT pluginsdkTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS pluginsdk_plugin_base ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
# The plug-ins' private Dear ImGui, pluginsdk::imgui, with the headers it was compiled from.
install(TARGETS imgui_sectioned EXPORT pluginsdkTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${SCOREWARP_IMGUI_SOURCE}/imgui.h ${SCOREWARP_IMGUI_SOURCE}/imconfig.h
  ${SCOREWARP_IMGUI_SOURCE}/imgui_internal.h ${SCOREWARP_IMGUI_SOURCE}/imstb_textedit.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/pluginsdk-imgui)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/host/include/pluginsdk
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} FILES_MATCHING PATTERN "*.h")
install(FILES ${PROJECT_SOURCE_DIR}/host/src/BakkesModPlugin.cpp
  DESTINATION ${CMAKE_INSTALL_DATADIR}/pluginsdk)
# The template a plug-in's author copies to start from.
install(FILES ${PROJECT_SOURCE_DIR}/template/CMakeLists.txt
  ${PROJECT_SOURCE_DIR}/template/TemplatePlugin.cpp
  ${PROJECT_SOURCE_DIR}/template/greet.sim
  DESTINATION ${CMAKE_INSTALL_DATADIR}/pluginsdk/template)

# ---- The CMake package: the exported targets, pluginsdk_add_plugin and its export list
install(EXPORT pluginsdkTargets NAMESPACE pluginsdk:: DESTINATION ${sdk_package_folder})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/pluginsdk/pluginsdkConfig.cmake.in
  ${PROJECT_BINARY_DIR}/pluginsdk/pluginsdkConfig.cmake
  INSTALL_DESTINATION ${sdk_package_folder}
  NO_SET_AND_CHECK_MACRO NO_CHECK_REQUIRED_COMPONENTS_MACRO)
# A plug-in built against one SDK loads in any host of the same major version.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/pluginsdk/pluginsdkConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/pluginsdk/pluginsdkConfig.cmake
  ${PROJECT_BINARY_DIR}/pluginsdk/pluginsdkConfigVersion.cmake
  ${PROJECT_SOURCE_DIR}/cmake/pluginsdk/pluginsdkAddPlugin.cmake
  ${PROJECT_SOURCE_DIR}/cmake/pluginsdk/plugin-exports.map
  ${PROJECT_SOURCE_DIR}/cmake/pluginsdk/plugin-keep.ld
  DESTINATION ${sdk_package_folder})

# ---- pkg-config: a plug-in without a panel, built by one compiler command
file(RELATIVE_PATH pc_to_prefix /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" pc_to_prefix ${pc_to_prefix})
configure_file(${PROJECT_SOURCE_DIR}/cmake/pluginsdk/pluginsdk.pc.in
  ${PROJECT_BINARY_DIR}/pluginsdk/pluginsdk.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/pluginsdk/pluginsdk.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
