# The tests that need no window system, listed once for every system: run as they are on
# Linux, under Wine on Windows (tests/windows) and under node for the browser (tests/node).
# None links a toolkit: the platform layer's run on its recording backend.
set(shared_tests_dir ${CMAKE_CURRENT_LIST_DIR})

# Each card as djpeg -dct float (libjpeg-turbo-progs, the pictures' oracle) decodes it on
# the build machine, for the pixel checks here and in each system's window tests. Windows
# programs read the build machine's folders on drive Z: under Wine. WebAssembly has no SIMD
# that libjpeg-turbo uses, so the browser's float IDCT is the plain C one: its reference is
# djpeg with its SIMD code turned off (with it, djpeg's SSE2 float IDCT differs by 1 or 2
# in a few bytes of half the cards).
find_program(DJPEG djpeg REQUIRED)
if(EMSCRIPTEN)
    set(reference_decoder ${CMAKE_COMMAND} -E env JSIMD_FORCENONE=1 ${DJPEG})
else()
    set(reference_decoder ${DJPEG})
endif()
set(reference_dir ${CMAKE_BINARY_DIR}/tests/reference)
set(references "")
foreach(picture IN LISTS CARD_PICTURE_FILES)
    get_filename_component(stem ${picture} NAME_WE)
    string(SUBSTRING ${stem} 0 2 position)
    set(ppm ${reference_dir}/${position}.ppm)
    add_custom_command(OUTPUT ${ppm}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${reference_dir}
                       COMMAND ${reference_decoder} -dct float -ppm -outfile ${ppm} ${picture}
                       DEPENDS ${picture} VERBATIM)
    list(APPEND references ${ppm})
endforeach()
add_custom_target(reference_pictures DEPENDS ${references})
if(WIN32)
    set(reference_define MORVELIN_REFERENCE_DIR="Z:${reference_dir}")
else()
    set(reference_define MORVELIN_REFERENCE_DIR="${reference_dir}")
endif()

# A test program of tests/NAME.cpp, linking what follows the name.
function(morvelin_shared_test name)
    add_executable(${name} ${shared_tests_dir}/${name}.cpp)
    target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest_main)
    set_target_properties(${name} PROPERTIES VCL_BACKEND recording)
    if(WIN32)
        morvelin_wine_gtest(${name} TIMEOUT 60)
    elseif(EMSCRIPTEN)
        # Under node: the exit status is the tests', the files read are the build
        # machine's.
        target_link_options(${name} PRIVATE -sEXIT_RUNTIME=1 -sNODERAWFS=1
                                            -sALLOW_MEMORY_GROWTH=1)
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 60)
    else()
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 60)
    endif()
endfunction()

morvelin_shared_test(stack_test stack)
morvelin_shared_test(trainer_test trainer)
# Which picture shows where, and the layer's rules: the title, the decode against the
# reference pictures.
morvelin_shared_test(composition_test vcl)
morvelin_shared_test(layer_test vcl cards)
target_compile_definitions(layer_test PRIVATE ${reference_define})
add_dependencies(layer_test reference_pictures)
# The decoder's warm-up picture, read with libjpeg itself.
find_package(JPEG REQUIRED)
morvelin_shared_test(warm_up_test vcl cards JPEG::JPEG)
# The form's rules, on the recording backend.
morvelin_shared_test(form_test unit1 cards)
