# Helpers shared by every module, test and benchmark folder.
#
#   zorvo_module(NAME SOURCES a.cpp b.cpp [DEPS other_module ...] [SYSTEM_LIBS ...] [UNBATCHED c.cpp ...])
#     A static library. Include paths are from the repository root for everyone.
#   zorvo_test(NAME LABEL label SOURCES t.cpp ... [DEPS module ...] [CUSTOM_MAIN] [UNBATCHED t.cpp ...]
#              [UNBATCHED_ALL] [ISOLATED])
#     A GoogleTest executable registered with ctest under the given label. CUSTOM_MAIN: the
#     sources bring their own main() (tests that need a fresh process set-up of their own).
#     UNBATCHED_ALL: every source is compiled on its own (see below).
#     The program runs as one ctest test (all its cases in one process; a failure names the case
#     in the output). ISOLATED: every case runs in a process of its own, for programs whose
#     cases depend on a fresh process (process-wide state they check from its first value).
#     Death tests run in the "threadsafe" style: the child re-executes the program for that one
#     case instead of forking a process that earlier cases have filled with threads.
#     -DZORVO_TEST_EACH_CASE=ON registers every case of every program on its own (slower; handy
#     with ctest -R while hunting a failure).
#   zorvo_test_support(NAME SOURCES s.cpp ... [DEPS module ...])
#     Shared test code under Tests/Support (fixtures, fakes, test environments). Its objects go
#     straight into every test program that lists it in DEPS, so a test environment it registers
#     is always linked. Support libraries do not list each other; a test lists each one it uses.
#   zorvo_benchmark(NAME SOURCES b.cpp ... [DEPS module ...])
#     A Google Benchmark program, not run by ctest. Measure from a Release build (-O2), see README.

#
# Compile speed: the C++ sources of each library are compiled in batches of ZORVO_BATCH_SIZE files,
# those of each test program, test support library and benchmark in batches of
# ZORVO_TEST_BATCH_SIZE files, one translation unit per batch (a generated
# file in the build folder that includes them by their path from the repository root), so the
# headers they share (the test framework above all) are read once per batch. The files of one
# library or test program therefore must not define two things of the same name at file scope, anonymous
# namespaces and statics included, and must not open namespaces with using-directives that change
# what the next file's names mean. A source listed under UNBATCHED is compiled on its own.
# Registration macros name their objects with __COUNTER__, so several of them may share a batch.

# Test programs, their support code and benchmarks compile without optimization in Debug builds:
# their own code is not what a test run waits for (the libraries they test keep the build's -Og),
# and unoptimized code compiles in about two thirds of the time. Benchmarks are measured from a
# Release build, which keeps -O2.
set(ZORVO_TEST_CODE_FLAGS $<$<CONFIG:Debug>:-O0>)
function(_zorvo_test_code_flags name)
  target_compile_options(${name} PRIVATE ${ZORVO_TEST_CODE_FLAGS})
endfunction()

# Precompiled headers: the libraries share one precompiled header of the standard library, the test
# programs and their support code another of the test framework and the standard library, and the
# benchmarks a third of the benchmark library and the standard library (system headers only, so that
# they read the same in every checkout and the compiler cache can share what it compiles). They are
# apart because a header is used only with the optimization level and macros it was made with
# (libraries keep the build's -Og in Debug, test code takes -O0, and the test framework's users
# define its macros). A target whose flags do not fit its header (the compiler checks) reads the
# headers as usual. The compiler cache needs pch_defines and time_macros among its sloppiness
# settings to cache files compiled with a precompiled header; the targets that use one call it with
# them.
# GCC 12 does not keep the standard library's diagnostic pragmas in a precompiled header, so its
# string copies, inlined into optimized library code, can draw a false -Warray-bounds there (seen
# with a temporary string built by operator+ and moved, the text too long for the string's own
# buffer). A build with -DZORVO_PRECOMPILED_HEADERS=OFF shows whether such a warning is one;
# appending to the string instead avoids it.
option(ZORVO_PRECOMPILED_HEADERS "Compile libraries, test programs and benchmarks with precompiled headers of system headers" ON)
# GCC 12 also loses, in a precompiled header, that the standard headers are system headers: at -O2
# their inlined string and algorithm code then draws warnings located in those headers (a false
# out-of-bounds copy or fill), which -Werror would take for the project's own. An optimized GCC
# build therefore reads the headers as usual, where they report nothing.
set(ZORVO_USE_PCH ${ZORVO_PRECOMPILED_HEADERS})
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(ZORVO_USE_PCH OFF)
endif()
set(ZORVO_STD_PCH_HEADERS
  <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem> <fstream>
  <functional> <map> <memory> <mutex> <optional> <set> <sstream> <string> <string_view> <thread>
  <unordered_map> <unordered_set> <utility> <vector>)
set(ZORVO_TEST_PCH_HEADERS <gtest/gtest.h> <gmock/gmock.h> ${ZORVO_STD_PCH_HEADERS})
if(ZORVO_USE_PCH AND CCACHE_PROGRAM)
  find_program(ZORVO_ENV_PROGRAM env)
  set(ZORVO_PCH_LAUNCHER ${ZORVO_ENV_PROGRAM} CCACHE_SLOPPINESS=pch_defines,time_macros ${CCACHE_PROGRAM})
endif()

# Makes HOST, the target that compiles a shared precompiled header of the given headers. Its users
# must define every macro it was made with (they may define more) and use the same instruction set.
# The C library reads _REENTRANT (which some system packages' flags define; with the GNU extensions
# on it changes nothing) and the header must be used with the instruction set it was made with (the
# thread library's -mcx16), so every user of the header takes both, as the host does.
function(_zorvo_pch_host host)
  file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/${host}.cpp"
    CONTENT "// Generated: the target that compiles a shared precompiled header.\n")
  add_library(${host} OBJECT "${CMAKE_BINARY_DIR}/${host}.cpp")
  target_include_directories(${host} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${host} PRIVATE Threads::Threads)
  target_precompile_headers(${host} PRIVATE ${ARGN})
  target_compile_definitions(${host} PRIVATE _REENTRANT)
  target_compile_options(${host} PRIVATE -mcx16)
  if(ZORVO_PCH_LAUNCHER)
    set_property(TARGET ${host} PROPERTY CXX_COMPILER_LAUNCHER ${ZORVO_PCH_LAUNCHER})
  endif()
endfunction()

# A target compiled with the precompiled header HOST makes.
function(_zorvo_use_pch name host)
  if(ZORVO_USE_PCH)
    target_precompile_headers(${name} REUSE_FROM ${host})
    target_compile_definitions(${name} PRIVATE _REENTRANT)
    target_compile_options(${name} PRIVATE -mcx16)
    if(ZORVO_PCH_LAUNCHER)
      set_property(TARGET ${name} PROPERTY CXX_COMPILER_LAUNCHER ${ZORVO_PCH_LAUNCHER})
    endif()
  endif()
endfunction()

if(ZORVO_USE_PCH)
  _zorvo_pch_host(ZorvoLibraryHeaders ${ZORVO_STD_PCH_HEADERS})
  _zorvo_pch_host(ZorvoTestHeaders ${ZORVO_TEST_PCH_HEADERS})
  target_link_libraries(ZorvoTestHeaders PRIVATE GTest::gmock GTest::gtest)
  _zorvo_test_code_flags(ZorvoTestHeaders)
  if(ZORVO_BUILD_BENCHMARKS)
    _zorvo_pch_host(ZorvoBenchmarkHeaders <benchmark/benchmark.h> ${ZORVO_STD_PCH_HEADERS})
    target_link_libraries(ZorvoBenchmarkHeaders PRIVATE benchmark::benchmark)
    _zorvo_test_code_flags(ZorvoBenchmarkHeaders)
  endif()
endif()

set(ZORVO_TEST_BATCH_SIZE 8 CACHE STRING "Sources per compiled batch of test programs (1: every file on its own)")
set(ZORVO_BATCH_SIZE 8 CACHE STRING "Sources per compiled batch of libraries (1: every file on its own)")
option(ZORVO_TEST_EACH_CASE "Register every test case as a ctest test of its own process" OFF)

# Replaces the C++ sources in the list by batch files; other files pass through.
function(_zorvo_batch_sources target out_var batch_size unbatched)
  set(result "")
  set(batch "")
  set(index 0)
  set(unbatched_abs "")
  foreach(src IN LISTS unbatched)
    get_filename_component(abs "${src}" ABSOLUTE)
    list(APPEND unbatched_abs "${abs}")
  endforeach()
  set(all ${ARGN})
  list(APPEND all "") # the empty entry flushes the last batch
  foreach(src IN LISTS all)
    if(NOT src STREQUAL "")
      get_filename_component(abs "${src}" ABSOLUTE)
      if(batch_size GREATER 1 AND abs MATCHES "\\.(cpp|cc|cxx)$" AND NOT abs IN_LIST unbatched_abs)
        list(APPEND batch "${abs}")
      else()
        list(APPEND result "${src}")
      endif()
    endif()
    list(LENGTH batch count)
    if(count GREATER 0 AND (src STREQUAL "" OR count GREATER_EQUAL batch_size))
      if(count EQUAL 1)
        list(APPEND result ${batch})
      else()
        set(content "// Generated: one translation unit for the sources below.\n")
        foreach(file IN LISTS batch)
          file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${file}")
          string(APPEND content "#include \"${rel}\"\n")
        endforeach()
        set(batch_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_batch${index}.cpp")
        # Rewritten only when its content changes, so a configure run does not rebuild it.
        file(CONFIGURE OUTPUT "${batch_file}" CONTENT "${content}")
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
          # A batched source reads to GCC like a header, and a test fixture in an anonymous namespace
          # would then be reported as a type of internal linkage used by another file.
          set_source_files_properties("${batch_file}" PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
        endif()
        list(APPEND result "${batch_file}")
        math(EXPR index "${index} + 1")
      endif()
      set(batch "")
    endif()
  endforeach()
  set(${out_var} ${result} PARENT_SCOPE)
endfunction()

# What a library of stored objects (components, assets, managers) links besides its own needs: the
# object model and serialization with the core, math, memory and utility layers they stand on.
set(ZORVO_STORED_OBJECT_DEPS ZorvoObjectModel ZorvoSerialization ZorvoCore ZorvoMath ZorvoMemory ZorvoUtilities)

function(zorvo_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;SYSTEM_LIBS;UNBATCHED" ${ARGN})
  _zorvo_batch_sources(${name} sources "${ZORVO_BATCH_SIZE}" "${ARG_UNBATCHED}" ${ARG_SOURCES})
  add_library(${name} STATIC ${sources})
  set_property(GLOBAL APPEND PROPERTY ZORVO_LIBRARIES ${name})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} ${ARG_SYSTEM_LIBS} Threads::Threads)
  _zorvo_use_pch(${name} ZorvoLibraryHeaders)
endfunction()

# What a test program drawing on the GL ES test device links after its own libraries (GLES option).
set(ZORVO_GLES_TEST_DEPS ZorvoTextures ZorvoGraphics ZorvoShaderBridge ZorvoShaders ZorvoGLES ZorvoTestGLES
  ZorvoEngineStartup ZorvoTestSupport)
# What a test program drawing the built-in resource file's fonts and GUI shaders on that device links.
set(ZORVO_BUILTIN_TEXT_TEST_DEPS ZorvoShellEngine ZorvoSampleData ZorvoTestBuiltinResources ZorvoTextComponents
  ZorvoTextRendering ZorvoText ZorvoRenderers ZorvoCamera)

function(zorvo_test name)
  cmake_parse_arguments(ARG "CUSTOM_MAIN;UNBATCHED_ALL;ISOLATED;GLES" "LABEL" "SOURCES;DEPS;UNBATCHED" ${ARGN})
  if(ARG_GLES)
    list(APPEND ARG_DEPS ${ZORVO_GLES_TEST_DEPS})
  endif()
  if(ARG_UNBATCHED_ALL)
    set(ARG_UNBATCHED ${ARG_SOURCES})
  endif()
  _zorvo_batch_sources(${name} sources "${ZORVO_TEST_BATCH_SIZE}" "${ARG_UNBATCHED}" ${ARG_SOURCES})
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  _zorvo_test_code_flags(${name})
  _zorvo_use_pch(${name} ZorvoTestHeaders)
  if(ARG_CUSTOM_MAIN)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest Threads::Threads)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main Threads::Threads)
  endif()
  if(NOT ARG_LABEL)
    set(ARG_LABEL ${name})
  endif()
  if(ARG_ISOLATED OR ZORVO_TEST_EACH_CASE)
    gtest_discover_tests(${name} PROPERTIES LABELS ${ARG_LABEL} DISCOVERY_TIMEOUT 60)
  else()
    # One process for the whole program: starting a process (and, for drawing tests, a GL
    # context) per case cost several times what the cases themselves cost.
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES LABELS ${ARG_LABEL}
      ENVIRONMENT "GTEST_DEATH_TEST_STYLE=threadsafe")
  endif()
endfunction()

function(zorvo_test_support name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;UNBATCHED" ${ARGN})
  _zorvo_batch_sources(${name} sources "${ZORVO_TEST_BATCH_SIZE}" "${ARG_UNBATCHED}" ${ARG_SOURCES})
  add_library(${name} OBJECT ${sources})
  set_property(GLOBAL APPEND PROPERTY ZORVO_LIBRARIES ${name})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} GTest::gtest Threads::Threads)
  _zorvo_test_code_flags(${name})
  _zorvo_use_pch(${name} ZorvoTestHeaders)
endfunction()

function(zorvo_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;UNBATCHED" ${ARGN})
  _zorvo_batch_sources(${name} sources "${ZORVO_TEST_BATCH_SIZE}" "${ARG_UNBATCHED}" ${ARG_SOURCES})
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark Threads::Threads)
  _zorvo_test_code_flags(${name})
  _zorvo_use_pch(${name} ZorvoBenchmarkHeaders)
endfunction()
