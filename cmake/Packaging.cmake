# The Debian packages: `cpack -G DEB` in the build folder makes two.
#   velmora-glass      the window programs with their desktop entries, icons,
#                      AppStream metainfo and man pages (install component
#                      "desktop")
#   velmora-glass-dev  glassgen with the data files it reads, its man page and
#                      completion, the CMake package, the core library with its
#                      headers and the C applier (install component "firmware")
# The window programs read the data files too, so velmora-glass depends on
# velmora-glass-dev. The shared libraries the programs link are found by
# dpkg-shlibdeps; the Qt platform plugins and the font for the Chinese texts
# are named here, since nothing links them. Each package has its own
# copyright file and changelog (changelog.gz: the version has no Debian
# revision, so the packages are native), as Debian asks.
set(GLASS_DEBIAN_DIR ${PROJECT_BINARY_DIR}/debian)
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/changelog.in ${GLASS_DEBIAN_DIR}/changelog @ONLY)
set(GLASS_PACKAGES velmora-glass-dev)
if(GLASS_BUILD_GUI)
  list(APPEND GLASS_PACKAGES velmora-glass)
endif()
foreach(package ${GLASS_PACKAGES})
  if(package STREQUAL "velmora-glass")
    set(component desktop)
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
set(CPACK_COMPONENTS_ALL firmware)
if(GLASS_BUILD_GUI)
  list(APPEND CPACK_COMPONENTS_ALL desktop)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_DESKTOP_PACKAGE_NAME velmora-glass)
set(CPACK_DEBIAN_DESKTOP_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_DESKTOP_PACKAGE_DEPENDS "velmora-glass-dev (= ${PROJECT_VERSION}), qt6-qpa-plugins, fonts-noto-cjk")
# Each description is one text: a list of several would join its parts with ";".
string(CONCAT CPACK_COMPONENT_DESKTOP_DESCRIPTION
    "glass data (per-pixel displacement maps) for embedded screens\n"
    "A desktop tool that makes glass data: per-pixel displacement maps that\n"
    "make a region of an embedded device's screen look like a lens of glass,\n"
    "designed with sliders over a live preview. With two design tools for\n"
    "stroked paths.")

set(CPACK_DEBIAN_FIRMWARE_PACKAGE_NAME velmora-glass-dev)
set(CPACK_DEBIAN_FIRMWARE_PACKAGE_SECTION devel)
string(CONCAT CPACK_COMPONENT_FIRMWARE_DESCRIPTION
    "glass data for firmware builds: glassgen, CMake package, C applier\n"
    "The glassgen command line makes glass data (per-pixel displacement maps\n"
    "for embedded screens) from recipes, as binary buffers or C source. With\n"
    "the VelmoraGlass CMake package for firmware builds, the C99 applier that\n"
    "draws the glasses on a device, and the core library with its headers for\n"
    "host tools.")
include(CPack)
