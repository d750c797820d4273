# zorvo_fuzz_replay(<harness> SOURCES <file>... LIBS <lib>... FOLDER <seeds> FIXTURE <name> [DEFINITIONS <def>...])
# Builds <harness>Replay (the harness over ReplayMain.cpp, compiled once) and its test over the seed
# folder, after the fixture that writes it. The replay fails when the folder holds no seed.
function(zorvo_fuzz_replay harness)
  cmake_parse_arguments(ARG "" "FOLDER;FIXTURE" "SOURCES;LIBS;DEFINITIONS" ${ARGN})
  add_executable(${harness}Replay ${ARG_SOURCES} $<TARGET_OBJECTS:ZorvoFuzzReplayMain>)
  target_include_directories(${harness}Replay PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${harness}Replay PRIVATE ${ARG_LIBS})
  if(ARG_DEFINITIONS)
    target_compile_definitions(${harness}Replay PRIVATE ${ARG_DEFINITIONS})
  endif()
  add_test(NAME ${harness}Replay COMMAND ${harness}Replay ${ARG_FOLDER})
  set_tests_properties(${harness}Replay PROPERTIES FIXTURES_REQUIRED ${ARG_FIXTURE} LABELS FuzzReplay)
endfunction()

# zorvo_seeded_fuzz_replay(<harness> SOURCES <file>... LIBS <lib>... GENERATOR <target> [ARGS <arg>...]
#   [SEEDS_FIXTURE <name>])
# The replay of zorvo_fuzz_replay over <build>/Seeds/<harness>, which a test before it has the generator
# write (the folder as its first argument), after the fixture SEEDS_FIXTURE names when the generator
# reads what another tool writes at test time.
function(zorvo_seeded_fuzz_replay harness)
  cmake_parse_arguments(ARG "" "GENERATOR;SEEDS_FIXTURE" "SOURCES;LIBS;ARGS;DEFINITIONS" ${ARGN})
  set(seeds ${CMAKE_CURRENT_BINARY_DIR}/Seeds/${harness})
  file(MAKE_DIRECTORY ${seeds})
  add_test(NAME ${harness}Seeds COMMAND ${ARG_GENERATOR} ${seeds} ${ARG_ARGS})
  set_tests_properties(${harness}Seeds PROPERTIES FIXTURES_SETUP ${harness}Seeds LABELS FuzzReplay)
  if(ARG_SEEDS_FIXTURE)
    set_tests_properties(${harness}Seeds PROPERTIES FIXTURES_REQUIRED ${ARG_SEEDS_FIXTURE})
  endif()
  zorvo_fuzz_replay(${harness} SOURCES ${ARG_SOURCES} LIBS ${ARG_LIBS} DEFINITIONS ${ARG_DEFINITIONS}
    FOLDER ${seeds} FIXTURE ${harness}Seeds)
endfunction()

# zorvo_seeded_fuzz_harness(<harness> SOURCES <file>... LIBS <lib>... SEEDS_DEFINITION <name>
#   [GENERATOR_LIBS <lib>...] [DEFINITIONS <def>...] [ARGS <arg>...] [SEEDS_FIXTURE <name>] [FUZZ_TARGET_ELSEWHERE])
# A harness whose source is its own seed writer: in fuzz builds the libFuzzer program <harness> (unless
# its folder makes it); in every build <name>SeedGenerator (the source with SEEDS_DEFINITION, where
# <name> is the harness's name without "Fuzzer") and the seeds and replay of zorvo_seeded_fuzz_replay.
function(zorvo_seeded_fuzz_harness harness)
  cmake_parse_arguments(ARG "FUZZ_TARGET_ELSEWHERE" "SEEDS_DEFINITION;SEEDS_FIXTURE" "SOURCES;LIBS;GENERATOR_LIBS;DEFINITIONS;ARGS" ${ARGN})
  if(ZORVO_FUZZ AND NOT ARG_FUZZ_TARGET_ELSEWHERE)
    add_executable(${harness} ${ARG_SOURCES})
    target_include_directories(${harness} PRIVATE ${CMAKE_SOURCE_DIR})
    if(ARG_DEFINITIONS)
      target_compile_definitions(${harness} PRIVATE ${ARG_DEFINITIONS})
    endif()
    target_compile_options(${harness} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${harness} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${harness} PRIVATE ${ARG_LIBS})
  endif()
  string(REGEX REPLACE "Fuzzer$" "" name ${harness})
  add_executable(${name}SeedGenerator ${ARG_SOURCES})
  target_include_directories(${name}SeedGenerator PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${name}SeedGenerator PRIVATE ${ARG_DEFINITIONS} ${ARG_SEEDS_DEFINITION})
  target_link_libraries(${name}SeedGenerator PRIVATE ${ARG_LIBS} ${ARG_GENERATOR_LIBS})
  zorvo_seeded_fuzz_replay(${harness} SOURCES ${ARG_SOURCES} GENERATOR ${name}SeedGenerator ARGS ${ARG_ARGS}
    LIBS ${ARG_LIBS} DEFINITIONS ${ARG_DEFINITIONS} SEEDS_FIXTURE ${ARG_SEEDS_FIXTURE})
endfunction()

# zorvo_battle_sim_tables(<folder>)
# Once per build: the test (fixture BattleSimTables) that has battle-sim write its sample tables into
# <folder> (<folder>/tables/<RowType>.bytes), for the seed writers that read them.
function(zorvo_battle_sim_tables folder)
  get_property(_made GLOBAL PROPERTY ZORVO_BATTLE_SIM_TABLES_TEST)
  if(NOT _made)
    set_property(GLOBAL PROPERTY ZORVO_BATTLE_SIM_TABLES_TEST ON)
    add_test(NAME BattleSimTablesForSeeds COMMAND sh -c "rm -rf '${folder}' && '$<TARGET_FILE:battle-sim>' sample '${folder}'")
    set_tests_properties(BattleSimTablesForSeeds PROPERTIES FIXTURES_SETUP BattleSimTables LABELS FuzzReplay)
  endif()
endfunction()
