# Install checks: the installed tree and the .deb, as a desktop and apt will see them.
set(install_test sh ${CMAKE_CURRENT_SOURCE_DIR}/install_test.sh ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR})
add_test(NAME install_tree COMMAND ${install_test})
add_test(NAME install_deb COMMAND ${install_test} deb)
add_test(NAME install_lintian COMMAND ${install_test} lintian)
set_tests_properties(install_tree install_deb install_lintian PROPERTIES TIMEOUT 60)
set_tests_properties(install_lintian PROPERTIES SKIP_RETURN_CODE 77)

# What a distribution checks first: the protections the build gives the program (the .deb
# holds it stripped, with the same headers and dynamic symbols), and the same bytes from a
# second build at another path.
if(MORVELIN_HARDENED)
    add_test(NAME hardening COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/hardening_test.sh elf $<TARGET_FILE:morvelin>)
    set_tests_properties(hardening PROPERTIES TIMEOUT 60)
endif()
morvelin_add_reproducible_test(NAME reproducible SHIPPED src/morvelin)
