# Installation and packaging.
include(GNUInstallDirs)

install(TARGETS morvelin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# qt_standard_project_setup() asks for $ORIGIN/../lib, but everything we link is either
# static or a system library: an installed program needs no RPATH at all.
set_target_properties(morvelin PROPERTIES INSTALL_RPATH "" INSTALL_RPATH_USE_LINK_PATH OFF)

add_subdirectory(${PROJECT_SOURCE_DIR}/data ${PROJECT_BINARY_DIR}/data)

# cpack --config <build>/CPackConfig.cmake gives morvelin_<version>_<arch>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morvelin)
set(CPACK_PACKAGE_VENDOR "Équipe Morvelin")
set(CPACK_PACKAGE_CONTACT "Équipe Morvelin <equipe@morvelin.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "trainer for one fixed order of a 32-card deck")
set(CPACK_PACKAGE_DESCRIPTION [=[
Morvelin 32 cartes trains you in one fixed order, the stack, of a 32-card
deck: seven to ace in four suits. One window with French captions shows the
next card, the two code lines from which the order can be worked out, and the
card at the position of a hidden counter that moves on once a second.

Entraîneur au chapelet de 32 cartes : une fenêtre, en français, montre la
carte suivante, les deux lignes de code qui permettent de retrouver l'ordre et
la carte à la position d'un compteur caché qui avance chaque seconde.]=])
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A trainer, installed in bin/ with its manual page in section 1: not a game for Debian,
# whose games live in games/.
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# dpkg-shlibdeps sees the Qt libraries but not the platform plugin Qt loads at run
# time, without which no window opens; libqt6gui6 only recommends it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
# The window's font list prefers Liberation Sans, metric-compatible with the design's.
# On a Wayland session the Wayland plugin makes the program a client of the compositor;
# without it the program needs XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, qt6-wayland")
include(CPack)
