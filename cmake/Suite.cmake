# Helpers shared by every folder's CMakeLists.txt.

set(SUITE_TEST_DIR ${CMAKE_BINARY_DIR}/tests)
set(SUITE_TOOL_DIR ${CMAKE_BINARY_DIR}/tools)

# suite_test(<name> SOURCES ... [LIBS ...] [WIDGETS])
# A GoogleTest binary whose cases CTest runs one by one. WIDGETS gives it a main that starts a
# QApplication on Qt's offscreen platform, so widget tests need no display.
function(suite_test name)
  if(NOT SUITE_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "WIDGETS" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(T_WIDGETS)
    target_link_libraries(${name} PRIVATE suite_widget_test_main)
  else()
    target_link_libraries(${name} PRIVATE GTest::gmock_main)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SUITE_TEST_DIR})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SUITE_SETTINGS_ROOT=${CMAKE_BINARY_DIR}/test-settings;SUITE_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# suite_bench(<name> SOURCES ... [LIBS ...])
function(suite_bench name)
  if(NOT SUITE_BENCH)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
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
  if(SUITE_FUZZ)
    add_executable(${name} ${F_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${F_LIBS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    if(F_CORPUS)
      file(WRITE ${CMAKE_BINARY_DIR}/fuzz/${name}.corpus "${CMAKE_CURRENT_SOURCE_DIR}/${F_CORPUS}\n")
    endif()
  elseif(SUITE_TESTS)
    add_executable(${name}_replay ${F_SOURCES})
    target_link_libraries(${name}_replay PRIVATE ${F_LIBS} suite_fuzz_replay_main)
    set_target_properties(${name}_replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SUITE_TEST_DIR})
    if(F_CORPUS)
      add_test(NAME ${name}.replay COMMAND ${name}_replay ${CMAKE_CURRENT_SOURCE_DIR}/${F_CORPUS})
    else()
      add_test(NAME ${name}.replay COMMAND ${name}_replay)
    endif()
  endif()
endfunction()

# suite_tool(<name> SOURCES ... [LIBS ...]): a build helper, kept out of the install image.
function(suite_tool name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SUITE_TOOL_DIR})
endfunction()
