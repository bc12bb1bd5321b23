# Asks a built Qt Test program for its test functions and writes one ctest
# entry per function into a file that ctest includes, so that every function
# runs without a hand-kept list.
#
# Run with cmake -P, setting TEST_EXECUTABLE, TEST_PREFIX and TEST_FILE.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
          ${TEST_EXECUTABLE} -functions
  OUTPUT_VARIABLE output
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} -functions failed (${result}):\n${output}")
endif()
string(REPLACE "\n" ";" lines "${output}")
set(content "")
set(count 0)
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_]*)\\(\\)$")
    set(fn ${CMAKE_MATCH_1})
    string(APPEND content
      "add_test([=[${TEST_PREFIX}.${fn}]=] [==[${TEST_EXECUTABLE}]==] [=[${fn}]=])\n"
      "set_tests_properties([=[${TEST_PREFIX}.${fn}]=] PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)\n")
    math(EXPR count "${count} + 1")
  endif()
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} -functions named no test function:\n${output}")
endif()
file(WRITE ${TEST_FILE} "${content}")
