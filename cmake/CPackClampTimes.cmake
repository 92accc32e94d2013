# Run by cpack once the files of a package are staged (CPACK_PRE_BUILD_SCRIPTS): no staged
# file or folder is newer than SOURCE_DATE_EPOCH, so that the zip and the installer, which
# keep each file's time, hold the commit's time and not that of the checkout or the build.
execute_process(COMMAND find "${CPACK_TEMPORARY_DIRECTORY}" -newermt "@$ENV{SOURCE_DATE_EPOCH}"
                        -exec touch -h -d "@$ENV{SOURCE_DATE_EPOCH}" {} +
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "could not set the staged files' times in ${CPACK_TEMPORARY_DIRECTORY}")
endif()
