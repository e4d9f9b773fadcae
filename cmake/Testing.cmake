# Test levels and the sanitizer build.
#
# Every test carries one level label, named after what it exercises, so that
# `ctest -L <level>` runs one level: unit (the emulator's parts against its
# records), guest (console programs run headless), gui (the windowed program)
# and one label per plugin (gs, and the plugins to come).

option(ZORVAN_SANITIZE "Build everything, plugins and test libraries included, with ASan and UBSan" OFF)
option(ZORVAN_FUZZ "Build the fuzz targets in fuzz/ (clang and libFuzzer; implies ZORVAN_SANITIZE)" OFF)

if(ZORVAN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "The fuzz targets need clang and libFuzzer: configure with CC=clang CXX=clang++ (make test-sanitize and make fuzz do)")
  endif()
  set(ZORVAN_SANITIZE ON)
  # Coverage for libFuzzer in everything a target links; the targets alone
  # link libFuzzer's main.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(ZORVAN_SANITIZE)
  # Options rather than CMAKE_CXX_FLAGS: the build type's own flags (-O2 for
  # Release) are added beside them and cannot drop them. UBSan stops at its
  # first report so that a test fails instead of printing and passing.
  set(ZORVAN_SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g)
  add_compile_options(${ZORVAN_SANITIZE_FLAGS})
  add_link_options(${ZORVAN_SANITIZE_FLAGS})
  # The runtime's defaults (leak suppressions for the system libraries),
  # compiled into each program so that they hold however it is started.
  add_library(zorvan_sanitizer_defaults OBJECT ${CMAKE_SOURCE_DIR}/tests/support/sanitizer_defaults.cpp)
endif()

# Gives a program of ours the sanitizer runtime's defaults in that build;
# nothing otherwise. Every executable that a test starts goes through here.
function(zorvan_program_defaults target)
  if(ZORVAN_SANITIZE)
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:zorvan_sanitizer_defaults>)
  endif()
endfunction()

# A GoogleTest program as one test named <level>.<name>. One process per
# program, not per test: a program start costs a fresh machine's pages, and a
# level of a few hundred tests still runs in seconds. A failure's output names
# the failing tests; one of them alone runs with the program's --gtest_filter.
function(zorvan_add_gtest_program target name level)
  zorvan_program_defaults(${target})
  add_test(NAME ${level}.${name} COMMAND ${target} --gtest_brief=1)
  set_tests_properties(${level}.${name} PROPERTIES LABELS ${level})
endfunction()

# add_test with the level label.
function(zorvan_add_test name level)
  add_test(NAME ${name} COMMAND ${ARGN})
  set_tests_properties(${name} PROPERTIES LABELS ${level})
endfunction()

# A plugin library resolves every symbol at its own link, so a missing one
# fails the build rather than the first dlopen. Clang's sanitizer runtime
# lives in the program alone, so under it the libraries leave those symbols
# to the program that loads them.
function(zorvan_plugin_link_options target)
  target_link_options(${target} PRIVATE -Wl,--exclude-libs,ALL)
  if(NOT (ZORVAN_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang"))
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()
