# The Debian packages: `cpack -G DEB` in the build folder makes two.
#   velmora-glass      the programs: the window programs with their desktop
#                      entries, icons, AppStream metainfo and man pages
#                      (install component "desktop"), glassgen with the data
#                      files every program reads, its man page and completion
#                      ("tools")
#   velmora-glass-dev  the CMake package, the core library with its headers
#                      and the C applier ("firmware"); it depends on
#                      velmora-glass, whose glassgen makes a firmware's glasses
# The shared libraries the programs link are found by dpkg-shlibdeps; the Qt
# platform plugins and the font for the Chinese texts are named here, since
# nothing links them. Each package has its own copyright file and changelog
# (changelog.gz: the version has no Debian revision, so the packages are
# native), as Debian asks.
set(GLASS_DEBIAN_DIR ${PROJECT_BINARY_DIR}/debian)
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/changelog.in ${GLASS_DEBIAN_DIR}/changelog @ONLY)
foreach(package velmora-glass velmora-glass-dev)
  if(package STREQUAL "velmora-glass")
    set(component tools)
  else()
    set(component firmware)
  endif()
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package}
          COMPONENT ${component})
  glass_install_gzipped(FILE ${GLASS_DEBIAN_DIR}/changelog DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package}
                        COMPONENT ${component} RENAME changelog)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora-glass)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Velmora")
set(CPACK_PACKAGE_CONTACT "Velmora Glass Generator developers <glass@velmora.example>")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL tools firmware)
if(GLASS_BUILD_GUI)
  list(APPEND CPACK_COMPONENTS_ALL desktop)
endif()
# One package per group: the programs, and what a firmware build adds.
set(CPACK_COMPONENTS_GROUPING ONE_PER_GROUP)
set(CPACK_COMPONENT_DESKTOP_GROUP programs)
set(CPACK_COMPONENT_TOOLS_GROUP programs)
set(CPACK_COMPONENT_FIRMWARE_GROUP dev)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME velmora-glass)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION graphics)
if(GLASS_BUILD_GUI)
  set(CPACK_DEBIAN_PROGRAMS_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-noto-cjk")
endif()
# Each description is one text: a list of several would join its parts with ";".
string(CONCAT CPACK_COMPONENT_GROUP_PROGRAMS_DESCRIPTION
    "glass data (per-pixel displacement maps) for embedded screens\n"
    "A desktop tool that makes glass data: per-pixel displacement maps that\n"
    "make a region of an embedded device's screen look like a lens of glass,\n"
    "designed with sliders over a live preview, and the glassgen command line\n"
    "that makes it from recipes, as binary buffers or C source. With two\n"
    "design tools for stroked paths.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME velmora-glass-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "velmora-glass (= ${PROJECT_VERSION})")
string(CONCAT CPACK_COMPONENT_GROUP_DEV_DESCRIPTION
    "glass data for firmware builds: CMake package, C applier, core library\n"
    "The VelmoraGlass CMake package, with which a firmware build makes its\n"
    "glass data (per-pixel displacement maps for embedded screens) from\n"
    "recipes through glassgen, the C99 applier that draws the glasses on a\n"
    "device, and the core library with its headers for host tools.")
# With groups, the Debian generator takes each package's description here.
set(CPACK_DEBIAN_PROGRAMS_DESCRIPTION "${CPACK_COMPONENT_GROUP_PROGRAMS_DESCRIPTION}")
set(CPACK_DEBIAN_DEV_DESCRIPTION "${CPACK_COMPONENT_GROUP_DEV_DESCRIPTION}")
include(CPack)
