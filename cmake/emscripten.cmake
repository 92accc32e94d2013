# Building the browser program (WebAssembly) with Debian's emscripten: its own toolchain
# file, with three mends for the machines it runs on.
#
# - Test programs and configure-time checks run under node. Emscripten's output up to
#   3.1.6 fails under node 18 and later unless node's own fetch is off ("Failed to parse
#   URL"), and a flag that the toolchain itself would pass is refused by node 20, which
#   then makes every configure check fail silently: the emulator is given here.
# - A node that is not Debian's does not search Debian's module folder, where emcc's
#   optimiser finds acorn: every link would fail with "Cannot find module 'acorn'".
#   NODE_PATH names it, for configure (below) and for every link of the build (the
#   linker launcher).
# - C++ exceptions: WebAssembly's own (every browser of the last years has them). Without
#   them a throw ends the module; emulated in JavaScript instead, each call that may unwind
#   goes out to JavaScript and back, which made a third of the program's start.
# - The web preset builds with -O2, as libjpeg is built for it, not for size: -O2 inlines
#   the many small functions of the layer and the standard library, which makes the module
#   smaller here, and the browser compiles each function the first time it is called, on
#   the page's thread (101 at start instead of 361; the link's -O3, in WebSite.cmake,
#   brings it to 83).
# Guarded: values given on the command line or in a preset win.
if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
    find_program(MORVELIN_NODE NAMES node nodejs REQUIRED)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${MORVELIN_NODE};--no-experimental-fetch"
        CACHE STRING "Runs the build's WebAssembly programs")
endif()

set(morvelin_node_modules /usr/share/nodejs)
if(IS_DIRECTORY ${morvelin_node_modules})
    # Read again for each configure check, in the same process: added once.
    if("$ENV{NODE_PATH}" STREQUAL "")
        set(ENV{NODE_PATH} ${morvelin_node_modules})
    elseif(NOT ":$ENV{NODE_PATH}:" MATCHES ":${morvelin_node_modules}:")
        set(ENV{NODE_PATH} "$ENV{NODE_PATH}:${morvelin_node_modules}")
    endif()
    set(CMAKE_C_LINKER_LAUNCHER env NODE_PATH=$ENV{NODE_PATH})
    set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=$ENV{NODE_PATH})
endif()

include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

set(CMAKE_C_FLAGS_INIT "-fwasm-exceptions")
set(CMAKE_CXX_FLAGS_INIT "-fwasm-exceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fwasm-exceptions")
