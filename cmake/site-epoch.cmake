# Writes the time the site's files are dated with (cmake/SourceDateEpoch.cmake) to OUTPUT,
# touching it only when that time changes: a new commit then assembles the site anew.
# Usage: cmake -DSOURCE_DIR=... -DOUTPUT=... -P site-epoch.cmake
include(${CMAKE_CURRENT_LIST_DIR}/SourceDateEpoch.cmake)
morvelin_source_date_epoch(epoch "${SOURCE_DIR}")
file(WRITE "${OUTPUT}.new" "${epoch}\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
