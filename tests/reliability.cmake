# Reliability tests: a day of events in the real window, and the real program under
# valgrind and strace. The fuzzing lives in fuzz/, built by its own clang preset.
add_executable(soak_test soak_test.cpp)
target_link_libraries(soak_test PRIVATE unit1 qt_test_main)
gtest_discover_tests(soak_test DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 300)

# The program's files that it must not open: the source and the build tree.
foreach(mode valgrind strace)
    add_test(NAME clean_run_${mode}
             COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/clean_run_test.sh ${mode}
                     $<TARGET_FILE:morvelin> $<TARGET_FILE:xclose>
                     ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
endforeach()
# Under valgrind only a build without AddressSanitizer runs; the others skip (77).
set_tests_properties(clean_run_valgrind clean_run_strace PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600)
