# The libraries of the Windows build that Debian has no mingw build of, cross-built from
# Debian's source packages by scripts/windows-deps.sh into MORVELIN_WINDOWS_DEPS (the
# windows preset: build/windows-deps, kept when build/windows is removed). A second
# configure finds them in place and builds nothing.
set(MORVELIN_WINDOWS_DEPS "" CACHE PATH
    "Where scripts/windows-deps.sh puts the cross-built libjpeg-turbo (empty: not built here)")
if(MORVELIN_WINDOWS_DEPS)
    execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/windows-deps.sh ${MORVELIN_WINDOWS_DEPS}
                    RESULT_VARIABLE deps_status)
    if(NOT deps_status EQUAL 0)
        message(FATAL_ERROR "scripts/windows-deps.sh ${MORVELIN_WINDOWS_DEPS} failed")
    endif()
    if(NOT DEFINED JPEG_ROOT)
        set(JPEG_ROOT ${MORVELIN_WINDOWS_DEPS}/libjpeg-turbo)
    endif()
endif()
# The toolchain looks for Windows libraries only below its find roots.
if(DEFINED JPEG_ROOT)
    list(APPEND CMAKE_FIND_ROOT_PATH ${JPEG_ROOT})
endif()
find_package(JPEG REQUIRED)
