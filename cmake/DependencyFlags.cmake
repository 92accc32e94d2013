# Included after the project() of each library scripts/cross-deps.sh cross-builds
# (CMAKE_PROJECT_INCLUDE): the Windows program's picture decoder, libjpeg-turbo, gets the
# protections and the path mapping of the program's own code.
# Their own CMakeLists ask for older policies; these files are written for the program's.
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/Hardening.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/Reproducible.cmake)
