# Install checks: the installed tree and the .deb, as a desktop and apt will see them.
set(install_test sh ${CMAKE_CURRENT_SOURCE_DIR}/install_test.sh ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR})
add_test(NAME install_tree COMMAND ${install_test})
add_test(NAME install_deb COMMAND ${install_test} deb)
add_test(NAME install_lintian COMMAND ${install_test} lintian)
set_tests_properties(install_tree install_deb install_lintian PROPERTIES TIMEOUT 60)
set_tests_properties(install_lintian PROPERTIES SKIP_RETURN_CODE 77)
