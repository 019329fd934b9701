# cmake -DRUNNER=... -DROM=nestest.nes -DLOG=nestest.log -DOUT=trace.txt -P CompareNestestTrace.cmake
# Runs nestest's automation mode from $C000 through the headless runner and compares every line's
# PC, A, X, Y, P, SP and CYC with the golden log.
cmake_minimum_required(VERSION 3.22)
file(STRINGS ${LOG} expectedLines)
list(LENGTH expectedLines count)
execute_process(
  COMMAND ${RUNNER} --pc C000 --instructions ${count} --trace ${OUT} ${ROM}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "velmora-headless ended with ${rc}")
endif()

# The log's lines reduced to the runner's fields, in one pass over the whole text.
set(hex "[0-9A-F]")
set(regs "A:${hex}${hex} X:${hex}${hex} Y:${hex}${hex} P:${hex}${hex} SP:${hex}${hex}")
file(READ ${LOG} expected)
string(REPLACE "\r" "" expected "${expected}")
string(REGEX REPLACE "(${hex}${hex}${hex}${hex})  [^\n]*(${regs}) [^\n]*(CYC:[0-9]+)[^\n]*"
       "\\1  \\2 \\3" expected "${expected}")
file(READ ${OUT} actual)
if(expected STREQUAL actual)
  message(STATUS "all ${count} lines match")
  return()
endif()

# Only on a mismatch: find the first line that differs.
file(STRINGS ${OUT} actualLines)
list(LENGTH actualLines actualCount)
string(REPLACE "\n" ";" expectedLines "${expected}")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  if(i GREATER_EQUAL actualCount)
    message(FATAL_ERROR "the trace ends after ${actualCount} lines; nestest.log has ${count}")
  endif()
  list(GET expectedLines ${i} e)
  list(GET actualLines ${i} a)
  if(NOT a STREQUAL e)
    math(EXPR line "${i} + 1")
    message(FATAL_ERROR "line ${line} differs\n  nestest.log: ${e}\n  runner:      ${a}")
  endif()
endforeach()
message(FATAL_ERROR "the trace has ${actualCount} lines; nestest.log has ${count}")
