# morvelin_source_date_epoch(<variable> <source dir>): the time every shipped file carries,
# in seconds since 1970: the caller's SOURCE_DATE_EPOCH, else the last commit's time, else
# (a source tree outside git, such as an unpacked tarball) the date of the changelog's
# newest entry. Read by cpack (cmake/CPackProject.cmake), so that a package made after a
# new commit takes that commit's time without a new configure.
function(morvelin_source_date_epoch variable source_dir)
    set(epoch "$ENV{SOURCE_DATE_EPOCH}")
    if(epoch STREQUAL "")
        execute_process(COMMAND git -C "${source_dir}" log -1 --format=%ct
                        OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                        RESULT_VARIABLE status ERROR_QUIET)
        if(NOT status EQUAL 0)
            set(epoch "")
        endif()
    endif()
    if(epoch STREQUAL "")
        # The newest entry comes first; its trailer line ends with the date.
        file(STRINGS "${source_dir}/data/changelog" trailers ENCODING UTF-8 REGEX "^ -- .*>  .+$")
        set(date "")
        if(trailers)
            list(GET trailers 0 trailer)
            string(REGEX REPLACE "^ -- .*>  " "" date "${trailer}")
        endif()
        if(NOT date STREQUAL "")
            execute_process(COMMAND date -u -d "${date}" +%s OUTPUT_VARIABLE epoch
                            OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        endif()
    endif()
    if(NOT epoch MATCHES "^[0-9]+$")
        message(FATAL_ERROR "no time for the packages: set SOURCE_DATE_EPOCH (got '${epoch}')")
    endif()
    set(${variable} ${epoch} PARENT_SCOPE)
endfunction()
