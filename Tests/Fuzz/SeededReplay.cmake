# zorvo_seeded_fuzz_replay(<harness> SOURCES <file>... LIBS <lib>... GENERATOR <target> [ARGS <arg>...])
# Builds <harness>Replay (the harness over ReplayMain.cpp, compiled once) and two tests: the generator writing the
# harness's seeds into <build>/Seeds/<harness> (a fixture, the folder as its first argument) and the
# replay over them. The replay fails when the folder holds no seed.
function(zorvo_seeded_fuzz_replay harness)
  cmake_parse_arguments(ARG "" "GENERATOR" "SOURCES;LIBS;ARGS;DEFINITIONS" ${ARGN})
  add_executable(${harness}Replay ${ARG_SOURCES} $<TARGET_OBJECTS:ZorvoFuzzReplayMain>)
  target_include_directories(${harness}Replay PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${harness}Replay PRIVATE ${ARG_LIBS})
  if(ARG_DEFINITIONS)
    target_compile_definitions(${harness}Replay PRIVATE ${ARG_DEFINITIONS})
  endif()
  set(seeds ${CMAKE_CURRENT_BINARY_DIR}/Seeds/${harness})
  file(MAKE_DIRECTORY ${seeds})
  add_test(NAME ${harness}Seeds COMMAND ${ARG_GENERATOR} ${seeds} ${ARG_ARGS})
  set_tests_properties(${harness}Seeds PROPERTIES FIXTURES_SETUP ${harness}Seeds LABELS FuzzReplay)
  add_test(NAME ${harness}Replay COMMAND ${harness}Replay ${seeds})
  set_tests_properties(${harness}Replay PROPERTIES FIXTURES_REQUIRED ${harness}Seeds LABELS FuzzReplay)
endfunction()
