# Running the Windows test programs under Wine.
#
# Console programs run in the build's Wine prefix (wine/ in the build folder), in one
# session kept alive for the run: the wine_session fixture starts it (the first test
# discovery may already have) and ends it once every test that needs it is done.
# Window programs run in wine_session.sh: a private X server with a window manager and a
# private copy of the prefix, for one test each.
#
#   morvelin_wine_gtest(TARGET [TIMEOUT s] [DISPLAY] [DPI n])
#       each googletest case of TARGET becomes a test; DISPLAY: each in a session of
#       its own with an X server, DPI: at that resolution (LogPixels; 96 is Windows').
#   morvelin_add_wine_test(NAME name COMMAND cmd... [TIMEOUT s] [DISPLAY] [DPI n])
#       a test running cmd (which may run $<TARGET_FILE:...> of Windows programs:
#       give ${MORVELIN_WINE} before them), in a session as above.
set(MORVELIN_WINE_DIR ${CMAKE_BINARY_DIR}/wine)
set(MORVELIN_WINE_RUN ${PROJECT_SOURCE_DIR}/cmake/wine-run.sh)
set(MORVELIN_WINE_SESSION ${CMAKE_CURRENT_LIST_DIR}/wine_session.sh)
# What runs a Windows program: the emulator (wine-run.sh unless given), in either session.
set(MORVELIN_WINE ${CMAKE_CROSSCOMPILING_EMULATOR})

add_executable(keep_session WIN32 ${CMAKE_CURRENT_LIST_DIR}/keep_session.cpp)
file(GENERATE OUTPUT ${MORVELIN_WINE_DIR}/keeper CONTENT "$<TARGET_FILE:keep_session>")

add_test(NAME wine_session_start COMMAND ${MORVELIN_WINE_RUN} ${MORVELIN_WINE_DIR} --start)
add_test(NAME wine_session_stop COMMAND ${MORVELIN_WINE_RUN} ${MORVELIN_WINE_DIR} --stop)
set_tests_properties(wine_session_start PROPERTIES FIXTURES_SETUP wine_session TIMEOUT 120)
set_tests_properties(wine_session_stop PROPERTIES FIXTURES_CLEANUP wine_session TIMEOUT 60)

# The command before a test's own that gives it its session: nothing for the build's
# console session, wine_session.sh for one with a display (from the caller's parsed
# arg_DISPLAY and arg_DPI).
macro(morvelin_wine_session_args out)
    set(${out} "")
    if(arg_DISPLAY OR arg_DPI)
        set(${out} ${MORVELIN_WINE_SESSION} ${MORVELIN_WINE_DIR})
        if(arg_DPI)
            list(APPEND ${out} --dpi ${arg_DPI})
        endif()
        list(APPEND ${out} --)
    endif()
endmacro()

function(morvelin_wine_gtest target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "DISPLAY" "TIMEOUT;DPI" "")
    if(NOT arg_TIMEOUT)
        set(arg_TIMEOUT 60)
    endif()
    morvelin_wine_session_args(prefix)
    set(emulator ${prefix} ${MORVELIN_WINE})
    set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "${emulator}")
    # PRE_TEST: listing the cases needs Wine, which has no place in the build step; a
    # first Wine start, which makes the prefix, takes longer than the default 5 s.
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES TIMEOUT ${arg_TIMEOUT} FIXTURES_REQUIRED wine_session)
endfunction()

function(morvelin_add_wine_test)
    cmake_parse_arguments(PARSE_ARGV 0 arg "DISPLAY" "NAME;TIMEOUT;DPI" "COMMAND")
    if(NOT arg_TIMEOUT)
        set(arg_TIMEOUT 60)
    endif()
    morvelin_wine_session_args(prefix)
    add_test(NAME ${arg_NAME} COMMAND ${prefix} ${arg_COMMAND})
    set_tests_properties(${arg_NAME} PROPERTIES TIMEOUT ${arg_TIMEOUT}
                                                FIXTURES_REQUIRED wine_session)
endfunction()
