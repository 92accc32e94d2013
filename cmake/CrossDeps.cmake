# The libraries of the Windows and browser builds that Debian has no build of for them,
# cross-built from Debian's source packages by scripts/cross-deps.sh into
# MORVELIN_DEPS_DIR (the windows and web presets: build/deps, kept when their build
# folders are removed). A second configure finds them in place and builds nothing.
set(MORVELIN_DEPS_DIR "" CACHE PATH
    "Where scripts/cross-deps.sh puts the cross-built libjpeg-turbo (empty: not built here)")
if(EMSCRIPTEN)
    set(deps_system web)
else()
    set(deps_system windows)
endif()
if(MORVELIN_DEPS_DIR)
    execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/cross-deps.sh ${deps_system}
                            ${MORVELIN_DEPS_DIR}
                    RESULT_VARIABLE deps_status)
    if(NOT deps_status EQUAL 0)
        message(FATAL_ERROR "scripts/cross-deps.sh ${deps_system} ${MORVELIN_DEPS_DIR} failed")
    endif()
    if(NOT DEFINED JPEG_ROOT)
        set(JPEG_ROOT ${MORVELIN_DEPS_DIR}/${deps_system}/libjpeg-turbo)
    endif()
endif()
# The toolchains look for the target's libraries only below their find roots.
if(DEFINED JPEG_ROOT)
    list(APPEND CMAKE_FIND_ROOT_PATH ${JPEG_ROOT})
endif()
find_package(JPEG REQUIRED)
