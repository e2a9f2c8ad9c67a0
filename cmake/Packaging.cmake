# The Debian package: `cpack -G DEB` in the build folder. It holds whatever
# the install rules install (programs, data files, desktop entries, icons,
# the man page and the completion), stripped, under /usr. The shared
# libraries the programs link are found by dpkg-shlibdeps; the Qt platform
# plugins and the font for the Chinese texts are named here, since nothing
# links them.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/velmora-glass)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora-glass)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Velmora")
set(CPACK_PACKAGE_CONTACT "Velmora Glass Generator developers <glass@velmora.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Glass data (per-pixel displacement maps) for embedded screens")
set(CPACK_PACKAGE_DESCRIPTION
    "A desktop tool and the glassgen command line that make glass data: per-pixel displacement maps "
    "that make a region of an embedded device's screen look like a lens of glass. With two design "
    "tools for stroked paths.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-noto-cjk")
include(CPack)
