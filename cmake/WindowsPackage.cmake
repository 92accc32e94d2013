# The Windows program's resources (src/win32/morvelin.rc: icon, version information,
# manifest), its installer (NSIS: Program Files, Start menu, Apps & features) and its
# portable zip. `cpack --config build/windows/CPackConfig.cmake` makes both.
set(MORVELIN_VENDOR "Équipe Morvelin")
set(MORVELIN_COPYRIGHT "© 2026 Équipe Morvelin, GPL-3+")
set(win32_generated ${PROJECT_BINARY_DIR}/win32)
configure_file(${CMAKE_CURRENT_LIST_DIR}/morvelin-version.h.in ${win32_generated}/morvelin-version.h
               @ONLY)

# morvelin.ico is made from morvelin-32.xpm by data/icons/make-ico.py.
set(MORVELIN_ICON ${PROJECT_SOURCE_DIR}/data/icons/morvelin.ico)
set(MORVELIN_RC ${PROJECT_SOURCE_DIR}/src/win32/morvelin.rc)

# The program's own resources, once the program is built for Windows.
if(TARGET morvelin)
    target_sources(morvelin PRIVATE ${MORVELIN_RC})
    set_property(SOURCE ${MORVELIN_RC} TARGET_DIRECTORY morvelin APPEND PROPERTY
                 INCLUDE_DIRECTORIES ${win32_generated} ${PROJECT_SOURCE_DIR}/src/win32
                                     ${PROJECT_SOURCE_DIR}/data/icons)
    set_property(SOURCE ${MORVELIN_RC} TARGET_DIRECTORY morvelin APPEND PROPERTY
                 OBJECT_DEPENDS ${win32_generated}/morvelin-version.h ${MORVELIN_ICON}
                                ${PROJECT_SOURCE_DIR}/src/win32/morvelin.manifest)
    # Both packages hold the program at their top: C:\Program Files\Morvelin 32 cartes\.
    install(TARGETS morvelin RUNTIME DESTINATION .)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/COPYING DESTINATION . RENAME COPYING.txt)

set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_NAME morvelin)
set(CPACK_PACKAGE_VENDOR "${MORVELIN_VENDOR}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Morvelin 32 cartes, trainer for one fixed order of a 32-card deck")
set(CPACK_PACKAGE_FILE_NAME morvelin-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Morvelin 32 cartes") # also the Start-menu folder
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Morvelin 32 cartes")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/COPYING)
set(CPACK_STRIP_FILES ON)

# NSIS: a 64-bit installer (CPack's default is a 32-bit one), into Program Files. It keeps
# no file's time: the page file CPack writes for each run would bring the time of the run
# (the installed files get the time they are installed).
set(CPACK_NSIS_DEFINES "Target amd64-unicode\nSetDateSave off")
# The uninstaller's list of files in an order of their names, not the file system's.
set(CPACK_NSIS_EXECUTABLE ${CMAKE_CURRENT_LIST_DIR}/makensis.py)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_PACKAGE_NAME "Morvelin 32 cartes")
set(CPACK_NSIS_DISPLAY_NAME "Morvelin 32 cartes") # in Apps & features
set(CPACK_NSIS_INSTALLED_ICON_NAME morvelin.exe)   # its icon there
set(CPACK_NSIS_MUI_ICON ${MORVELIN_ICON})
set(CPACK_NSIS_MUI_UNIICON ${MORVELIN_ICON})
set(CPACK_NSIS_MENU_LINKS morvelin.exe "Morvelin 32 cartes")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_MUI_FINISHPAGE_RUN morvelin.exe)

# ZIP: the portable program, in a folder of its own.
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
include(CPack)
