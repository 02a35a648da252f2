# Helpers shared by every folder's CMakeLists.txt.

set(SUITE_TEST_DIR ${CMAKE_BINARY_DIR}/tests)

# Several people work in one tree at once: outside CI a test whose sources are not all there
# yet is left out with a warning instead of breaking everyone's configure. In CI it is an error.
function(suite_sources_present out)
  foreach(src ${ARGN})
    if(NOT IS_ABSOLUTE ${src})
      set(src ${CMAKE_CURRENT_SOURCE_DIR}/${src})
    endif()
    if(NOT EXISTS ${src})
      if(DEFINED ENV{CI})
        message(FATAL_ERROR "missing source ${src}")
      endif()
      message(WARNING "left out until it exists: ${src}")
      set(${out} FALSE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} TRUE PARENT_SCOPE)
endfunction()
set(SUITE_TOOL_DIR ${CMAKE_BINARY_DIR}/tools)

# suite_test(<name> SOURCES ... [LIBS ...] [WIDGETS])
# A GoogleTest binary whose cases CTest runs one by one. WIDGETS gives it a main that starts a
# QApplication on Qt's offscreen platform, so widget tests need no display.
function(suite_test name)
  if(NOT SUITE_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "WIDGETS" "" "SOURCES;LIBS" ${ARGN})
  suite_sources_present(present ${T_SOURCES})
  if(NOT present)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  if(T_WIDGETS)
    target_link_libraries(${name} PRIVATE suite_widget_test_main)
  else()
    target_link_libraries(${name} PRIVATE GTest::gmock_main)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SUITE_TEST_DIR})
  # The environment goes in through env as the binary's launcher: a list-valued ENVIRONMENT
  # property passed through gtest_discover_tests keeps only its first entry.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "env;QT_QPA_PLATFORM=offscreen;SUITE_SETTINGS_ROOT=${CMAKE_BINARY_DIR}/test-settings;SUITE_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

# suite_bench(<name> SOURCES ... [LIBS ...])
function(suite_bench name)
  if(NOT SUITE_BENCH)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  suite_sources_present(present ${B_SOURCES})
  if(NOT present)
    return()
  endif()
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# suite_fuzz(<name> SOURCES ... [LIBS ...] [CORPUS dir])
# The source defines LLVMFuzzerTestOneInput. In a fuzz build it is a libFuzzer binary that
# `make fuzz` runs; in the test tree the same entry replays the seed corpus as a test, so the
# target keeps compiling and its seeds keep passing under the sanitizers.
function(suite_fuzz name)
  cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  suite_sources_present(present ${F_SOURCES})
  if(NOT present)
    return()
  endif()
  # A corpus is a folder of the sources, or an absolute one (seeds the build writes).
  if(F_CORPUS AND NOT IS_ABSOLUTE ${F_CORPUS})
    set(F_CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/${F_CORPUS})
  endif()
  if(SUITE_FUZZ)
    add_executable(${name} ${F_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${F_LIBS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    if(F_CORPUS)
      file(WRITE ${CMAKE_BINARY_DIR}/fuzz/${name}.corpus "${F_CORPUS}\n")
    endif()
  elseif(SUITE_TESTS)
    add_executable(${name}_replay ${F_SOURCES})
    target_link_libraries(${name}_replay PRIVATE ${F_LIBS} suite_fuzz_replay_main)
    set_target_properties(${name}_replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SUITE_TEST_DIR})
    if(F_CORPUS)
      add_test(NAME ${name}.replay COMMAND ${name}_replay ${F_CORPUS})
    else()
      add_test(NAME ${name}.replay COMMAND ${name}_replay)
    endif()
  endif()
endfunction()

# suite_fuzz_with_seeds(<name> SOURCES ... [LIBS ...]
#   SEED_TOOL <tool> SEED_SOURCES ... [SEED_LIBS ...] SEED_FILE <file>)
# A fuzz target (as suite_fuzz) whose seed corpus is written at build time by a tool of ours, so
# that no binary lives in git. The tool is built as a suite_tool and writes the corpus into
# fuzz-seeds/<name> of the build tree when the tool changes; SEED_FILE is one file it writes
# there, which stands for the whole corpus. The target <name>_corpus makes it, and both the
# fuzz target and its replay test wait for it.
function(suite_fuzz_with_seeds name)
  cmake_parse_arguments(F "" "SEED_TOOL;SEED_FILE" "SOURCES;LIBS;SEED_SOURCES;SEED_LIBS" ${ARGN})
  if(NOT SUITE_TESTS AND NOT SUITE_FUZZ)
    return()
  endif()
  if(NOT F_SEED_TOOL OR NOT F_SEED_SOURCES OR NOT F_SEED_FILE)
    message(FATAL_ERROR "suite_fuzz_with_seeds(${name}): SEED_TOOL, SEED_SOURCES and SEED_FILE are needed")
  endif()
  suite_sources_present(present ${F_SOURCES} ${F_SEED_SOURCES})
  if(NOT present)
    return()
  endif()
  suite_tool(${F_SEED_TOOL} SOURCES ${F_SEED_SOURCES} LIBS ${F_SEED_LIBS})
  set(corpus ${CMAKE_BINARY_DIR}/fuzz-seeds/${name})
  add_custom_command(OUTPUT ${corpus}/${F_SEED_FILE}
    COMMAND ${F_SEED_TOOL} ${corpus} DEPENDS ${F_SEED_TOOL})
  add_custom_target(${name}_corpus ALL DEPENDS ${corpus}/${F_SEED_FILE})
  suite_fuzz(${name} SOURCES ${F_SOURCES} LIBS ${F_LIBS} CORPUS ${corpus})
  foreach(target ${name} ${name}_replay)
    if(TARGET ${target})
      add_dependencies(${target} ${name}_corpus)
    endif()
  endforeach()
endfunction()

# suite_tool(<name> SOURCES ... [LIBS ...]): a build helper, kept out of the install image.
function(suite_tool name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SUITE_TOOL_DIR})
endfunction()
