# The CMake package that firmware and host-tool projects use:
#   find_package(VelmoraGlass)
# gives velmora::glassgen (the program), velmora::glass_apply (the C applier,
# a static library compiled once by the project's own toolchain),
# velmora_add_glass() and, in a build for the host where its libraries are
# found, velmora::glass_core with its public headers. glassgen, its man
# page, completion and data files are the "tools" install component;
# everything else here is the "firmware" component. A firmware build needs
# both and none of the window programs:
#   cmake --install build --component tools --prefix /opt/velmora-glass
#   cmake --install build --component firmware --prefix /opt/velmora-glass
#
# The package itself is independent of the architecture (a program run on
# the build machine and C sources), so it lives under share/ and its version
# check accepts any consumer, cross builds for a 32-bit device included.
include(CMakePackageConfigHelpers)

set(VELMORA_GLASS_CMAKE_DIR ${CMAKE_INSTALL_DATADIR}/cmake/VelmoraGlass)
set(VELMORA_GLASS_APPLIER_DIR ${CMAKE_INSTALL_DATADIR}/velmora-glass/applier)
# Headers under the project's own folder; sources keep writing "glass/...".
set(VELMORA_GLASS_INCLUDE_DIR ${CMAKE_INSTALL_INCLUDEDIR}/velmora-glass)

install(TARGETS glassgen EXPORT VelmoraGlassToolTargets RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        COMPONENT tools)
install(EXPORT VelmoraGlassToolTargets NAMESPACE velmora:: DESTINATION ${VELMORA_GLASS_CMAKE_DIR}
        COMPONENT firmware)

install(TARGETS glass_core EXPORT VelmoraGlassCoreTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        COMPONENT firmware)
# CMake strips programs and shared libraries only; a stripped install
# (`cmake --install --strip`, and the packages, which CPack installs so)
# drops the debug information of the static library too.
install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-debug
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:glass_core>\"
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR \"cannot strip $<TARGET_FILE_NAME:glass_core>\")
  endif()
endif()" COMPONENT firmware)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/core/include/glass DESTINATION ${VELMORA_GLASS_INCLUDE_DIR}
        COMPONENT firmware FILES_MATCHING PATTERN "*.h")
install(EXPORT VelmoraGlassCoreTargets NAMESPACE velmora:: DESTINATION ${VELMORA_GLASS_CMAKE_DIR}
        COMPONENT firmware)

install(FILES ${PROJECT_SOURCE_DIR}/firmware/glass_apply.h ${PROJECT_SOURCE_DIR}/firmware/velmora_glass.h
              ${PROJECT_SOURCE_DIR}/firmware/glass_apply.c DESTINATION ${VELMORA_GLASS_APPLIER_DIR}
        COMPONENT firmware)
install(FILES ${PROJECT_SOURCE_DIR}/firmware/glass_apply.h ${PROJECT_SOURCE_DIR}/firmware/velmora_glass.h
        DESTINATION ${VELMORA_GLASS_INCLUDE_DIR} COMPONENT firmware)

configure_package_config_file(
  ${PROJECT_SOURCE_DIR}/cmake/VelmoraGlassConfig.cmake.in ${PROJECT_BINARY_DIR}/VelmoraGlassConfig.cmake
  INSTALL_DESTINATION ${VELMORA_GLASS_CMAKE_DIR} PATH_VARS VELMORA_GLASS_APPLIER_DIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/VelmoraGlassConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)
install(FILES ${PROJECT_BINARY_DIR}/VelmoraGlassConfig.cmake ${PROJECT_BINARY_DIR}/VelmoraGlassConfigVersion.cmake
              ${PROJECT_SOURCE_DIR}/cmake/VelmoraGlassFunctions.cmake
        DESTINATION ${VELMORA_GLASS_CMAKE_DIR} COMPONENT firmware)
