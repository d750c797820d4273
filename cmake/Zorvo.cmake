# Helpers shared by every module, test and benchmark folder.
#
#   zorvo_module(NAME SOURCES a.cpp b.cpp [DEPS other_module ...] [SYSTEM_LIBS ...])
#     A static library. Include paths are from the repository root for everyone.
#   zorvo_test(NAME LABEL label SOURCES t.cpp ... [DEPS module ...] [CUSTOM_MAIN])
#     A GoogleTest executable registered with ctest under the given label. CUSTOM_MAIN: the
#     sources bring their own main() (tests that need a fresh process set-up of their own).
#   zorvo_test_support(NAME SOURCES s.cpp ... [DEPS module ...])
#     Shared test code under Tests/Support (fixtures, fakes, test environments). Its objects go
#     straight into every test program that lists it in DEPS, so a test environment it registers
#     is always linked. Support libraries do not list each other; a test lists each one it uses.
#   zorvo_benchmark(NAME SOURCES b.cpp ... [DEPS module ...])
#     A Google Benchmark program, not run by ctest. Measure from a Release build (-O2), see README.

function(zorvo_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;SYSTEM_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  set_property(GLOBAL APPEND PROPERTY ZORVO_LIBRARIES ${name})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} ${ARG_SYSTEM_LIBS} Threads::Threads)
endfunction()

function(zorvo_test name)
  cmake_parse_arguments(ARG "CUSTOM_MAIN" "LABEL" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  if(ARG_CUSTOM_MAIN)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest Threads::Threads)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main Threads::Threads)
  endif()
  if(NOT ARG_LABEL)
    set(ARG_LABEL ${name})
  endif()
  gtest_discover_tests(${name} PROPERTIES LABELS ${ARG_LABEL} DISCOVERY_TIMEOUT 60)
endfunction()

function(zorvo_test_support name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} OBJECT ${ARG_SOURCES})
  set_property(GLOBAL APPEND PROPERTY ZORVO_LIBRARIES ${name})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} GTest::gtest Threads::Threads)
endfunction()

function(zorvo_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark Threads::Threads)
endfunction()
