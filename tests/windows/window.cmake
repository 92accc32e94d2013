# The Win32 window's tests: the program's own window (Unit1 on the Win32 backend) in a
# Wine session with a display, at Windows' 96 pixels per inch and at 144.
# The window tests run with the program's manifest, as the program does: visual styles,
# and the resolution that the system has (Wine from version 10 on, as Windows does,
# reports 96 to a program that does not declare itself aware of the resolution, and
# stretches its window).
set(manifest_rc ${CMAKE_CURRENT_BINARY_DIR}/manifest.rc)
file(WRITE ${manifest_rc} "1 24 \"${PROJECT_SOURCE_DIR}/src/win32/morvelin.manifest\"\n")

foreach(dpi 96 144)
    add_executable(window_test_${dpi} ${CMAKE_CURRENT_LIST_DIR}/window_test.cpp ${manifest_rc})
    target_link_libraries(window_test_${dpi} PRIVATE unit1 vcl GTest::gtest)
    target_include_directories(window_test_${dpi} PRIVATE ${shared_tests_dir})
    target_compile_definitions(window_test_${dpi} PRIVATE UNICODE _UNICODE NOMINMAX
                                                          WIN32_LEAN_AND_MEAN)
    # Wine reads the build machine's folders on drive Z:.
    target_compile_definitions(window_test_${dpi} PRIVATE
                               ${reference_define} MORVELIN_DPI=${dpi})
    add_dependencies(window_test_${dpi} reference_pictures)
    morvelin_wine_gtest(window_test_${dpi} DISPLAY DPI ${dpi} TIMEOUT 120)
endforeach()

# The built program itself, under Wine with openbox, driven by keys.
if(TARGET morvelin)
    morvelin_add_wine_test(NAME real_window_win32 DISPLAY TIMEOUT 180
                           COMMAND ${CMAKE_CURRENT_LIST_DIR}/real_window_test.sh
                                   $<TARGET_FILE:morvelin> ${reference_dir})
    set_tests_properties(real_window_win32 PROPERTIES FIXTURES_REQUIRED wine_session)
endif()
