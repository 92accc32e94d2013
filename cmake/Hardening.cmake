# The protections a distribution builds its packages with, given by the build itself so
# that every build of the program has them, whatever preset or plain cmake configured it.
# Included once from the top-level CMakeLists.txt: applies to every target of the project,
# the program, its tests and the benchmarks' floors alike (so that a ratio compares like
# with like).
#
#   -fstack-protector-strong    canary in every function with an array or an address taken
#   -D_FORTIFY_SOURCE=3 (or 2)  checked memcpy, strcpy, snprintf... where sizes are known;
#                               optimised configurations only, never over a caller's value
#   -fstack-clash-protection    large frames probed page by page (ELF)
#   -fcf-protection             endbr64 at every indirect branch target (x86-64 ELF)
#   PIE, -z relro, -z now       (ELF) relocations read-only, resolved before main
#
# Windows (mingw-w64): the stack protector and fortified calls (its headers stop at level
# 2), their checks from GCC's libssp, linked statically; ASLR with high entropy and DEP
# stay on. Stack clash protection is Windows' own
# (frames above a page are always probed); Control Flow Guard is MSVC's and clang's, not
# GCC's; relro and bindnow have no PE counterpart.
#
# The sanitizer builds (presets sanitize and fuzz, or any -fsanitize= in the flags) keep
# PIE, relro, bindnow, stack clash and CF protection, but neither the stack protector nor
# fortified calls: AddressSanitizer checks the stack and the C library calls itself, and a
# fortified call goes past its interceptors.
option(MORVELIN_HARDENING "Build with the stack protector, fortified calls, PIE, relro, bindnow" ON)
include_guard(GLOBAL)
if(NOT MORVELIN_HARDENING OR CMAKE_SYSTEM_NAME STREQUAL "Emscripten"
   OR NOT CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$" AND NOT CMAKE_C_COMPILER_ID MATCHES "^(GNU|Clang)$")
    return()
endif()

# Checked with C++, or C in a C project (the libraries scripts/cross-deps.sh cross-builds
# include this file after their project(), through cmake/DependencyFlags.cmake).
include(CheckCompilerFlag)
include(CheckSourceCompiles)
get_property(languages GLOBAL PROPERTY ENABLED_LANGUAGES)
if("CXX" IN_LIST languages)
    set(lang CXX)
else()
    set(lang C)
endif()

set(caller_flags "${CMAKE_CXX_FLAGS} ${CMAKE_C_FLAGS} ${CMAKE_EXE_LINKER_FLAGS}")
foreach(config DEBUG RELEASE RELWITHDEBINFO MINSIZEREL)
    string(APPEND caller_flags " ${CMAKE_CXX_FLAGS_${config}} ${CMAKE_C_FLAGS_${config}}")
endforeach()
set(sanitized FALSE)
if(caller_flags MATCHES "-fsanitize=")
    set(sanitized TRUE)
endif()

set(compile "")
set(link "")
if(NOT sanitized)
    list(APPEND compile -fstack-protector-strong)
    # mingw-w64 takes the stack protector's guard and the checked calls from libssp, which
    # -static links in: the driver adds it when it sees the option at the link too.
    if(WIN32)
        list(APPEND link -fstack-protector-strong)
    endif()

    # Fortified calls need optimisation (the C library warns without it), hence only the
    # optimised configurations. A value the caller gives, or one the compiler sets on its
    # own, stays: redefining it would only warn.
    set(CMAKE_REQUIRED_FLAGS "-O2")
    check_source_compiles(${lang} [=[
        #include <string.h>
        #ifdef _FORTIFY_SOURCE
        #error fortify already on
        #endif
        int main(void) { return 0; }]=] MORVELIN_FORTIFY_UNSET)
    # Level 3 knows sizes only known at run time; the compiler needs the builtin for it.
    check_source_compiles(${lang} [=[
        int main(int argc, char **argv) {
            char buffer[8];
            (void)argv;
            return (int)__builtin_dynamic_object_size(buffer + argc, 0);
        }]=] MORVELIN_HAVE_DYNAMIC_OBJECT_SIZE)
    unset(CMAKE_REQUIRED_FLAGS)
    if(MORVELIN_FORTIFY_UNSET AND NOT caller_flags MATCHES "_FORTIFY_SOURCE")
        if(MORVELIN_HAVE_DYNAMIC_OBJECT_SIZE)
            set(fortify 3)
        else()
            set(fortify 2)
        endif()
        list(APPEND compile "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-D_FORTIFY_SOURCE=${fortify}>")
    endif()
endif()

if(NOT WIN32)
    check_compiler_flag(${lang} -fstack-clash-protection MORVELIN_HAVE_STACK_CLASH)
    if(MORVELIN_HAVE_STACK_CLASH)
        list(APPEND compile -fstack-clash-protection)
    endif()
    if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i.86)$")
        check_compiler_flag(${lang} -fcf-protection MORVELIN_HAVE_CF_PROTECTION)
        if(MORVELIN_HAVE_CF_PROTECTION)
            list(APPEND compile -fcf-protection)
        endif()
    endif()
    # Position-independent executables; static libraries compiled to be linked into them.
    include(CheckPIESupported)
    check_pie_supported(LANGUAGES ${lang})
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    list(APPEND link -Wl,-z,relro -Wl,-z,now)
else()
    # Already the linker's default; said here so that no default change takes them away.
    list(APPEND link -Wl,--dynamicbase -Wl,--high-entropy-va -Wl,--nxcompat)
endif()

# C and C++ only: the Windows resource compiler takes none of these.
add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:${compile}>")
add_link_options(${link})

# Every protection above given, fortified calls included: what the hardening tests check.
if(NOT sanitized AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
    set(MORVELIN_HARDENED TRUE)
endif()
unset(languages)
unset(lang)
unset(caller_flags)
unset(sanitized)
unset(fortify)
unset(compile)
unset(link)
