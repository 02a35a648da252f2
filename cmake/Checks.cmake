# Checks of the sources themselves, part of the test tree (SUITE_TESTS), so that `make test`
# runs them with everything else.

find_package(Qt6 REQUIRED COMPONENTS Test)
find_program(SUITE_CLANG_FORMAT clang-format REQUIRED)

# Every tracked C++ source is formatted as .clang-format says (`make format` fixes it): one test.
add_test(NAME format.clang_format COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-format.sh ${SUITE_CLANG_FORMAT})

# Every header compiles on its own: one source per header, holding only its include, built with
# the test tree (target suite_header_check). A full check of every header costs as much as a
# third of the test tree, all of it parsing, so the test tree checks the headers changed since
# the last full check, whose commit cmake/header-check-base names (and every header where that
# commit is not in the history). `make header-check` checks them all; once it passes, its
# commit goes into cmake/header-check-base. It builds objects rather than -fsyntax-only so that
# only the headers that changed, or whose includes changed, build again. The list is taken when
# the tree is configured, which `make test` does every time.
option(SUITE_HEADER_CHECK_ALL "The header check compiles every tracked header" OFF)
file(STRINGS ${CMAKE_SOURCE_DIR}/cmake/header-check-base header_check_base LIMIT_COUNT 1)
set(checked_since "")
if(NOT SUITE_HEADER_CHECK_ALL AND header_check_base)
  execute_process(COMMAND git cat-file -e "${header_check_base}^{commit}"
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} RESULT_VARIABLE base_missing OUTPUT_QUIET ERROR_QUIET)
  if(base_missing EQUAL 0)
    set(checked_since ${header_check_base})
  endif()
endif()
if(checked_since)
  execute_process(COMMAND git diff --name-only --diff-filter=d ${checked_since} -- "*.h"
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    OUTPUT_VARIABLE changed_headers RESULT_VARIABLE git_result OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND git ls-files --others --exclude-standard -- "*.h"
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE new_headers OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(tracked_headers "${changed_headers}\n${new_headers}")
else()
  execute_process(COMMAND git ls-files -- "*.h" WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    OUTPUT_VARIABLE tracked_headers RESULT_VARIABLE git_result OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
if(NOT git_result EQUAL 0)
  message(FATAL_ERROR "header check: git failed in ${CMAKE_SOURCE_DIR}")
endif()
string(REPLACE "\n" ";" tracked_headers "${tracked_headers}")
set(header_check_sources)
foreach(header ${tracked_headers})
  if(NOT header OR NOT EXISTS ${CMAKE_SOURCE_DIR}/${header})
    continue() # deleted, not yet committed
  endif()
  set(source ${CMAKE_BINARY_DIR}/header-check/${header}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${header}\"\n" @ONLY)
  list(APPEND header_check_sources ${source})
endforeach()
if(NOT header_check_sources)
  # Nothing changed since the last full check: one empty source keeps the target.
  set(source ${CMAKE_BINARY_DIR}/header-check/nothing-changed.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "\n" @ONLY)
  list(APPEND header_check_sources ${source})
endif()
list(LENGTH header_check_sources header_count)
message(STATUS "header check: ${header_count} headers")
add_library(suite_header_check OBJECT ${header_check_sources})
# The include directories of the outside libraries our headers use; ours are spelled from the
# root. Plain compiles: no sanitizers, optimisation or debug information.
target_link_libraries(suite_header_check PRIVATE
  Qt6::Widgets Qt6::Svg Qt6::Test GTest::gmock GTest::gtest)
set_target_properties(suite_header_check PROPERTIES AUTOMOC OFF COMPILE_OPTIONS "-Wall;-Wextra;-O0;-g0")

# `make run PROGRAM=<name>` names a program the image does not hold and fails.
add_test(NAME run.program_not_built COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-run.sh ${CMAKE_BINARY_DIR})

# The link-list check of cmake/LinkLists.cmake, run on a made-up tree of its own.
add_test(NAME cmake.link_lists COMMAND ${CMAKE_COMMAND} -S ${CMAKE_SOURCE_DIR}/cmake/tests/link-lists
  -B ${CMAKE_BINARY_DIR}/link-lists-check -G ${CMAKE_GENERATOR} -DSUITE_ROOT=${CMAKE_SOURCE_DIR})
