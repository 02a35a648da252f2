# Checks of the sources themselves, part of the test tree (SUITE_TESTS), so that `make test`
# runs them with everything else.

find_package(Qt6 REQUIRED COMPONENTS Test)
find_program(SUITE_CLANG_FORMAT clang-format REQUIRED)

# Every tracked C++ source is formatted as .clang-format says (`make format` fixes it): one test.
add_test(NAME format.clang_format COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-format.sh ${SUITE_CLANG_FORMAT})

# Every tracked header compiles on its own: one source per header, holding only its include,
# built with the test tree (target suite_header_check). It builds objects rather than
# -fsyntax-only so that only the headers that changed, or whose includes changed, build again.
# The list is taken when the tree is configured, which `make test` does every time.
execute_process(COMMAND git ls-files -- "*.h" WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  OUTPUT_VARIABLE tracked_headers RESULT_VARIABLE git_result OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT git_result EQUAL 0)
  message(FATAL_ERROR "header check: git ls-files failed in ${CMAKE_SOURCE_DIR}")
endif()
string(REPLACE "\n" ";" tracked_headers "${tracked_headers}")
set(header_check_sources)
foreach(header ${tracked_headers})
  if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${header})
    continue() # deleted, not yet committed
  endif()
  set(source ${CMAKE_BINARY_DIR}/header-check/${header}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${header}\"\n" @ONLY)
  list(APPEND header_check_sources ${source})
endforeach()
add_library(suite_header_check OBJECT ${header_check_sources})
# The include directories of the outside libraries our headers use; ours are spelled from the
# root. Plain compiles: no sanitizers, optimisation or debug information.
target_link_libraries(suite_header_check PRIVATE
  Qt6::Widgets Qt6::Svg Qt6::Test GTest::gmock GTest::gtest)
set_target_properties(suite_header_check PROPERTIES AUTOMOC OFF COMPILE_OPTIONS "-Wall;-Wextra;-O0;-g0")
