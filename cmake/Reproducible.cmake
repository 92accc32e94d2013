# The same bytes from the same commit, whoever builds it, wherever and whenever:
# - no build path in what is compiled: debug information, __FILE__ and assertions name
#   files relative to the source folder ("./src/Unit1.cpp", "./build/default/..."), or to
#   "build" for a build folder outside it. A prefix is matched as a string, and the last
#   match wins: the source folder with its slash after it comes after the folder alone;
#   an outside build folder last;
# - no link time in the Windows program's header;
# - every time in a package is the last commit's (SOURCE_DATE_EPOCH, see
#   cmake/SourceDateEpoch.cmake), set when cpack runs; what CPack would take from the file
#   system the packages are staged on is made to follow from their contents.
# Included once from the top-level CMakeLists.txt, before the package rules.
include_guard(GLOBAL)
if(CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$" OR CMAKE_C_COMPILER_ID MATCHES "^(GNU|Clang)$")
    set(maps -ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_SOURCE_DIR}/=./)
    file(RELATIVE_PATH inside ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
    if(inside MATCHES "^\\.\\./")
        list(APPEND maps -ffile-prefix-map=${PROJECT_BINARY_DIR}=build
                         -ffile-prefix-map=${PROJECT_BINARY_DIR}/=build/)
    endif()
    add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:${maps}>")
    unset(maps)
    unset(inside)
endif()
if(WIN32)
    add_link_options(-Wl,--no-insert-timestamp)
endif()

set(CPACK_MORVELIN_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_MORVELIN_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/CPackProject.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/CPackClampTimes.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/CPackNormalise.cmake)

# morvelin_add_reproducible_test(NAME <test> [SHIPPED <file>...]): a test that builds this
# tree's artefacts a second time, from a copy of the sources at another path, and compares
# them byte for byte (tests/reproducible_test.sh): every package cpack makes of the tree,
# and each SHIPPED file (relative to the build tree). The copy is configured as this tree
# was, its build folder where this one lies (inside the sources or not).
# Only for the configurations packages are made from: a sanitizer build is for tests.
function(morvelin_add_reproducible_test)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" NAME SHIPPED)
    if(NOT CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$"
       OR "${CMAKE_CXX_FLAGS} ${CMAKE_C_FLAGS}" MATCHES "-fsanitize=")
        return()
    endif()
    set(configure -G "${CMAKE_GENERATOR}")
    if(CMAKE_TOOLCHAIN_FILE)
        file(RELATIVE_PATH inside ${PROJECT_SOURCE_DIR} ${CMAKE_TOOLCHAIN_FILE})
        if(NOT inside MATCHES "^\\.\\./")
            set(toolchain @source@/${inside})
        else()
            set(toolchain ${CMAKE_TOOLCHAIN_FILE})
        endif()
        list(APPEND configure -DCMAKE_TOOLCHAIN_FILE=${toolchain})
        set(compilers "")
    else()
        set(compilers CMAKE_C_COMPILER CMAKE_CXX_COMPILER)
    endif()
    # The flags of the build type too: a preset may set its own (the web's -O2).
    string(TOUPPER "${CMAKE_BUILD_TYPE}" config)
    foreach(var CMAKE_BUILD_TYPE ${compilers} CMAKE_C_FLAGS CMAKE_CXX_FLAGS CMAKE_EXE_LINKER_FLAGS
                CMAKE_C_FLAGS_${config} CMAKE_CXX_FLAGS_${config}
                CMAKE_EXE_LINKER_FLAGS_${config} MORVELIN_HARDENING)
        if(DEFINED ${var} AND NOT "${${var}}" STREQUAL "")
            list(APPEND configure "-D${var}=${${var}}")
        endif()
    endforeach()
    # The cross-built libraries: where they lie inside the sources, copied to the same place
    # in the copy (their paths are compiled in relative to the source folder, as is every
    # other path), else taken from where they are.
    set(with "")
    foreach(var MORVELIN_DEPS_DIR JPEG_ROOT)
        if(DEFINED ${var} AND NOT "${${var}}" STREQUAL "")
            file(RELATIVE_PATH inside ${PROJECT_SOURCE_DIR} ${${var}})
            if(inside MATCHES "^\\.\\./")
                list(APPEND configure "-D${var}=${${var}}")
            else()
                list(APPEND configure "-D${var}=@source@/${inside}")
                if(var STREQUAL "JPEG_ROOT")
                    list(APPEND with --with ${inside})
                endif()
            endif()
        endif()
    endforeach()
    set(shipped "")
    foreach(file IN LISTS arg_SHIPPED)
        list(APPEND shipped --shipped ${file})
    endforeach()
    add_test(NAME ${arg_NAME}
             COMMAND sh ${PROJECT_SOURCE_DIR}/tests/reproducible_test.sh ${PROJECT_BINARY_DIR}
                     ${PROJECT_SOURCE_DIR} ${shipped} ${with} -- ${configure})
    # A second build of the shipped program: minutes on a busy machine.
    set_tests_properties(${arg_NAME} PROPERTIES TIMEOUT 1200)
endfunction()
