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

# suite_links_qt(<out> <target>): whether Qt is on the target's link line, directly or through
# the targets it links.
function(suite_links_qt out target)
  set(${out} FALSE PARENT_SCOPE)
  set(pending ${target})
  set(seen)
  while(pending)
    list(POP_FRONT pending current)
    if(current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    if(current MATCHES "^Qt6::")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    if(NOT TARGET ${current})
      continue()
    endif()
    set(links)
    # The target's own links, then what each linked target passes on to whoever links it (a
    # shared library's private links are not linked again).
    if(current STREQUAL target)
      get_target_property(direct ${current} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    foreach(link ${links})
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(NOT link MATCHES "^\\$<")
        list(APPEND pending ${link})
      endif()
    endforeach()
  endwhile()
endfunction()

# suite_precompile(<target>): the common headers parsed once for the whole tree and taken by
# the target: cmake/Precompiled.hxx, with Qt's where the target links Qt, and with
# PrecompiledTest.hxx GoogleTest's for a test. Every target of the tree compiles with the same
# options, so one precompiled header of each kind serves them all; a target of one or two
# sources gains nothing from it and takes none.
function(suite_precompile target)
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources count)
  if(count LESS 3)
    return()
  endif()
  get_target_property(test ${target} SUITE_TEST)
  suite_links_qt(qt ${target})
  set(donor suite_precompiled)
  set(header ${CMAKE_SOURCE_DIR}/cmake/Precompiled.hxx)
  if(test)
    string(APPEND donor _test)
    set(header ${CMAKE_SOURCE_DIR}/cmake/PrecompiledTest.hxx)
  endif()
  if(qt)
    string(APPEND donor _qt)
  endif()
  if(NOT TARGET ${donor})
    # (A source with no declaration at all makes g++ 12 crash on the precompiled header.)
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/precompiled/${donor}.cpp CONTENT "int ${donor}_source;\n" @ONLY)
    add_library(${donor} OBJECT ${CMAKE_BINARY_DIR}/precompiled/${donor}.cpp)
    set_target_properties(${donor} PROPERTIES AUTOMOC OFF SUITE_PRECOMPILED ON)
    # Qt's headers without its module definitions: a precompiled header is taken only where
    # every definition it was made with stands, and not every target links every module.
    if(qt)
      # Outside debug builds Qt Core defines QT_NO_DEBUG wherever it is linked.
      target_compile_definitions(${donor} PRIVATE $<$<NOT:$<CONFIG:Debug>>:QT_NO_DEBUG>)
      foreach(module Core Gui Widgets)
        target_include_directories(${donor} PRIVATE $<TARGET_PROPERTY:Qt6::${module},INTERFACE_INCLUDE_DIRECTORIES>)
      endforeach()
    endif()
    if(test)
      target_link_libraries(${donor} PRIVATE GTest::gmock GTest::gtest)
    endif()
    target_compile_options(${donor} PRIVATE -fPIC)
    target_precompile_headers(${donor} PRIVATE ${header})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${donor})
  # Programs compile as position-independent code too (and still link as PIE), since the
  # precompiled header is taken only by compiles of its own code model.
  target_compile_options(${target} PRIVATE -fPIC)
  set_property(TARGET ${target} PROPERTY SUITE_PRECOMPILED ON)
endfunction()

# suite_precompile_tree(<dir>): suite_precompile for every library, program and test below
# <dir>, once every target is made.
function(suite_precompile_tree dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    get_target_property(done ${target} SUITE_PRECOMPILED)
    if(done OR NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$"
       OR target STREQUAL "suite_header_check")
      continue()
    endif()
    suite_precompile(${target})
    if(SUITE_UNITY)
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${SUITE_UNITY_BATCH})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    suite_precompile_tree(${subdir})
  endforeach()
endfunction()

# suite_test(<name> SOURCES ... [LIBS ...] [WIDGETS] [SHARDS n])
# A GoogleTest binary that CTest runs once as a whole (a process per test case would cost more
# start-up than most cases take); GoogleTest's own output names each failed case. SHARDS splits
# a long binary into n CTest entries, each running every n-th case, so that one binary does not
# hold up a parallel run. WIDGETS gives it a main that starts a QApplication on Qt's offscreen
# platform, so widget tests need no display.
function(suite_test name)
  if(NOT SUITE_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "WIDGETS" "SHARDS" "SOURCES;LIBS" ${ARGN})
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
  set_target_properties(${name} PROPERTIES SUITE_TEST ON)
  # Labelled by the top-level folder it lies in (`ctest -L whiteboard`); the target
  # suite_tests_<folder> builds them all (`make tsan`).
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" folder "${folder}")
  set_property(GLOBAL APPEND PROPERTY SUITE_TEST_FOLDERS ${folder})
  set_property(GLOBAL APPEND PROPERTY SUITE_TESTS_OF_${folder} ${name})
  set(environment QT_QPA_PLATFORM=offscreen SUITE_SETTINGS_ROOT=${CMAKE_BINARY_DIR}/test-settings
    SUITE_SOURCE_DIR=${CMAKE_SOURCE_DIR})
  if(NOT T_SHARDS)
    set(T_SHARDS 1)
  endif()
  if(T_SHARDS EQUAL 1)
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}" LABELS ${folder})
    return()
  endif()
  math(EXPR last "${T_SHARDS} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${name}.${shard} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    # A sharded binary is a long one: its shards start first, so that none of them is left
    # running alone at the end of a parallel run.
    set_tests_properties(${name}.${shard} PROPERTIES COST 1000 LABELS ${folder} ENVIRONMENT
      "${environment};GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${shard}")
  endforeach()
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

# suite_fuzz(<name> SOURCES ... [LIBS ...] [CORPUS dir] [REPLAY dir ...])
# The source defines LLVMFuzzerTestOneInput. In a fuzz build it is a libFuzzer binary that
# `make fuzz` runs; in the test tree the same entry replays the seed corpus as a test, so the
# target keeps compiling and its seeds keep passing under the sanitizers. REPLAY folders are
# replayed too but seed no fuzzing: the fuzzer's input length limit follows its largest seed.
function(suite_fuzz name)
  cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS;REPLAY" ${ARGN})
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
    # Compiled with the fuzzer's instrumentation, which no shared precompiled header was made with.
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz
      SUITE_PRECOMPILED ON)
    if(F_CORPUS)
      file(WRITE ${CMAKE_BINARY_DIR}/fuzz/${name}.corpus "${F_CORPUS}\n")
    endif()
  elseif(SUITE_TESTS)
    add_executable(${name}_replay ${F_SOURCES})
    target_link_libraries(${name}_replay PRIVATE ${F_LIBS} suite_fuzz_replay_main)
    set_target_properties(${name}_replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SUITE_TEST_DIR})
    set(replayed ${F_CORPUS})
    foreach(folder ${F_REPLAY})
      if(NOT IS_ABSOLUTE ${folder})
        set(folder ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
      endif()
      list(APPEND replayed ${folder})
    endforeach()
    add_test(NAME ${name}.replay COMMAND ${name}_replay ${replayed})
    # The leaks of system libraries that `make fuzz` leaves aside (scripts/lsan.supp).
    set_tests_properties(${name}.replay PROPERTIES
      ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/scripts/lsan.supp")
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

# suite_test_folder_targets(): suite_tests_<folder>, every test executable of one top-level
# folder, once every folder is added.
function(suite_test_folder_targets)
  get_property(folders GLOBAL PROPERTY SUITE_TEST_FOLDERS)
  list(REMOVE_DUPLICATES folders)
  foreach(folder ${folders})
    get_property(tests GLOBAL PROPERTY SUITE_TESTS_OF_${folder})
    add_custom_target(suite_tests_${folder})
    add_dependencies(suite_tests_${folder} ${tests})
  endforeach()
endfunction()

# suite_tsan_defaults_tree(<dir>): in a ThreadSanitizer tree, every program below <dir> (tests,
# build tools, the programs of the image) takes the tree's sanitizer options and the
# suppressions of cmake/tsan.supp from a source of its own, so that no environment is needed:
# not by ctest, the build's own tool runs, or a program a test starts. TSAN_OPTIONS still
# overrides them.
function(suite_tsan_defaults_tree dir)
  set(source ${CMAKE_BINARY_DIR}/tsan/TsanDefaults.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT [[
// Read by ThreadSanitizer before TSAN_OPTIONS. A forked child may start threads before it
// runs its program (the media and print helpers do).
extern "C" const char* __tsan_default_options()
{
    return "second_deadlock_stack=1:die_after_fork=0:suppressions=@CMAKE_SOURCE_DIR@/cmake/tsan.supp";
}
]] @ONLY)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_sources(${target} PRIVATE ${source})
      set_source_files_properties(${source} TARGET_DIRECTORY ${target}
        PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    suite_tsan_defaults_tree(${subdir})
  endforeach()
endfunction()

# suite_link_probe(<library>): <library>_link_test, a program of every object of the library and
# nothing else, and its test, which fails on any symbol the document library or the whiteboard's
# shell define: a library meant for every program must not pull them in.
function(suite_link_probe library)
  if(NOT SUITE_TESTS)
    return()
  endif()
  set(whiteboard_only boardmodel boardframe boardmenus boardapp_shell)
  add_executable(${library}_link_test ${CMAKE_SOURCE_DIR}/whiteboard/shell/common/tests/LinkProbe.cpp)
  target_link_libraries(${library}_link_test PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${library}>")
  set_target_properties(${library}_link_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SUITE_TEST_DIR})
  # Built with the probe, so the test has their symbols to compare.
  add_dependencies(${library}_link_test ${whiteboard_only})
  list(TRANSFORM whiteboard_only REPLACE "(.+)" "$<TARGET_FILE:\\1>" OUTPUT_VARIABLE files)
  add_test(NAME ${library}_link_test COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-link-probe.sh
    $<TARGET_FILE:${library}_link_test> ${files})
endfunction()
