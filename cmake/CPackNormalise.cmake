# Run by cpack once the packages are made (CPACK_POST_BUILD_SCRIPTS): what CPack leaves to
# the file system the packages were staged on (the zip's order, the .deb's Installed-Size)
# follows from their contents instead (cmake/normalise_package.py).
find_program(MORVELIN_PYTHON3 python3)
if(NOT MORVELIN_PYTHON3)
    message(FATAL_ERROR "python3 is needed to finish the packages (scripts/deps.sh run installs it)")
endif()
execute_process(COMMAND ${MORVELIN_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/normalise_package.py
                        $ENV{SOURCE_DATE_EPOCH} ${CPACK_PACKAGE_FILES}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "could not finish ${CPACK_PACKAGE_FILES}")
endif()
