# Read by cpack before it makes each package (CPACK_PROJECT_CONFIG_FILE, set by
# cmake/Reproducible.cmake). Every time in a package is SOURCE_DATE_EPOCH: the DEB
# generator reads it itself, cmake/CPackClampTimes.cmake gives it to the staged files of
# the others. Set here, unless the caller did, from the last commit.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    include(${CPACK_MORVELIN_CMAKE_DIR}/SourceDateEpoch.cmake)
    morvelin_source_date_epoch(epoch "${CPACK_MORVELIN_SOURCE_DIR}")
    set(ENV{SOURCE_DATE_EPOCH} ${epoch})
endif()
