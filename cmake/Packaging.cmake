# A Debian package of what `cmake --install` puts in place:
#   cmake --build build && (cd build && cpack)
# The Qt and C libraries the binary links come from dpkg-shlibdeps; the
# Japanese font is named here, because every text of the program is
# Japanese and nothing links against a font. Qt's translations are only
# recommended: without them Qt's own texts stay English.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvastin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Corvastin developers")
set(CPACK_PACKAGE_CONTACT "The Corvastin developers <developers@corvastin.org>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://corvastin.org/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "four-in-a-row block game for two or three players")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Players take turns clicking a cell of a 25 by 25 board; a block of\n\
their colour drops in only where it rests on another block or on the\n\
floor. Four in a line across, down or diagonally wins.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A game, installed where Debian's policy puts games (the top CMakeLists).
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic | fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Players get no debug information; the build tree keeps it.
set(CPACK_STRIP_FILES ON)
include(CPack)
