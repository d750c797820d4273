# zorvo_libfuzzer(<harness> SOURCES <file>... LIBS <lib>... [DEFINITIONS <def>...] [SANITIZERS <list>])
# In fuzz builds (ZORVO_FUZZ) the libFuzzer program <harness>, with the fuzzer and the sanitizers
# SANITIZERS names (address and undefined by default); in other builds nothing.
function(zorvo_libfuzzer harness)
  cmake_parse_arguments(ARG "" "SANITIZERS" "SOURCES;LIBS;DEFINITIONS" ${ARGN})
  if(NOT ZORVO_FUZZ)
    return()
  endif()
  if(NOT ARG_SANITIZERS)
    set(ARG_SANITIZERS address,undefined)
  endif()
  zorvo_fuzz_program(${harness} SOURCES ${ARG_SOURCES} LIBS ${ARG_LIBS} DEFINITIONS ${ARG_DEFINITIONS}
    OWN_HEADERS)
  target_compile_options(${harness} PRIVATE -fsanitize=fuzzer,${ARG_SANITIZERS})
  target_link_options(${harness} PRIVATE -fsanitize=fuzzer,${ARG_SANITIZERS})
endfunction()

# zorvo_fuzz_program(<target> SOURCES <file>... LIBS <lib>... [DEFINITIONS <def>...] [OWN_HEADERS])
# A plain program of the fuzz folders (a seed or corpus writer): the sources against the libraries,
# with the tree's root on the include path, compiled as the libraries are, with their precompiled
# header unless OWN_HEADERS (the libFuzzer programs, whose sanitizer flags the header was not made
# with).
function(zorvo_fuzz_program target)
  cmake_parse_arguments(ARG "OWN_HEADERS" "" "SOURCES;LIBS;DEFINITIONS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  if(NOT ARG_OWN_HEADERS)
    _zorvo_use_pch(${target} ZorvoLibraryHeaders)
  endif()
  if(ARG_DEFINITIONS)
    target_compile_definitions(${target} PRIVATE ${ARG_DEFINITIONS})
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
endfunction()

# zorvo_fuzz_smoke(<harness> LIBS <lib>... LABEL <label> [MAIN <file>])
# The libFuzzer program of zorvo_libfuzzer over <harness>.cpp, and in every build <harness>Smoke, the
# same source over the folder's SmokeMain.cpp (or MAIN), run under ctest with LABEL.
function(zorvo_fuzz_smoke harness)
  cmake_parse_arguments(ARG "" "LABEL;MAIN" "LIBS" ${ARGN})
  if(NOT ARG_MAIN)
    set(ARG_MAIN SmokeMain.cpp)
  endif()
  zorvo_libfuzzer(${harness} SOURCES ${harness}.cpp LIBS ${ARG_LIBS})
  zorvo_fuzz_program(${harness}Smoke SOURCES ${harness}.cpp ${ARG_MAIN} LIBS ${ARG_LIBS})
  add_test(NAME ${harness}Smoke COMMAND ${harness}Smoke)
  set_tests_properties(${harness}Smoke PROPERTIES LABELS ${ARG_LABEL})
endfunction()

# zorvo_fuzz_replay(<harness> SOURCES <file>... LIBS <lib>... FOLDER <seeds> [FIXTURE <name>]
#   [DEFINITIONS <def>...] [LABEL <label>])
# Builds <harness>Replay (the harness over ReplayMain.cpp, compiled once) and its test over the seed
# folder, after the fixture that writes it when one does, labelled LABEL (FuzzReplay by default). The
# replay fails when the folder holds no seed.
function(zorvo_fuzz_replay harness)
  cmake_parse_arguments(ARG "" "FOLDER;FIXTURE;LABEL" "SOURCES;LIBS;DEFINITIONS" ${ARGN})
  if(NOT ARG_LABEL)
    set(ARG_LABEL FuzzReplay)
  endif()
  zorvo_fuzz_program(${harness}Replay SOURCES ${ARG_SOURCES} $<TARGET_OBJECTS:ZorvoFuzzReplayMain> LIBS ${ARG_LIBS}
    DEFINITIONS ${ARG_DEFINITIONS})
  add_test(NAME ${harness}Replay COMMAND ${harness}Replay ${ARG_FOLDER})
  set_tests_properties(${harness}Replay PROPERTIES LABELS ${ARG_LABEL})
  if(ARG_FIXTURE)
    set_tests_properties(${harness}Replay PROPERTIES FIXTURES_REQUIRED ${ARG_FIXTURE})
  endif()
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
  if(NOT ARG_FUZZ_TARGET_ELSEWHERE)
    zorvo_libfuzzer(${harness} SOURCES ${ARG_SOURCES} LIBS ${ARG_LIBS} DEFINITIONS ${ARG_DEFINITIONS})
  endif()
  string(REGEX REPLACE "Fuzzer$" "" name ${harness})
  zorvo_fuzz_program(${name}SeedGenerator SOURCES ${ARG_SOURCES} LIBS ${ARG_LIBS} ${ARG_GENERATOR_LIBS}
    DEFINITIONS ${ARG_DEFINITIONS} ${ARG_SEEDS_DEFINITION})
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
