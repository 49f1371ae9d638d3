# Runs the core's include check on the fixture and compares what it refused
# with the includes marked as forbidden there.
execute_process(
  COMMAND ${CMAKE_COMMAND} -DROOT=${FIXTURE} -P ${CHECK}
  RESULT_VARIABLE status ERROR_VARIABLE report OUTPUT_VARIABLE out)
if(status EQUAL 0)
  message(FATAL_ERROR "the check passed a core that includes platform headers")
endif()
file(STRINGS ${FIXTURE}/app/forbidden.cpp forbidden REGEX "^[ \t]*#")
list(LENGTH forbidden expected)
string(REGEX MATCHALL "app/forbidden\\.cpp: #" refused "${report}")
list(LENGTH refused count)
if(NOT count EQUAL expected)
  message(FATAL_ERROR "refused ${count} of the ${expected} forbidden includes:\n${report}")
endif()
if(report MATCHES "allowed\\.cpp")
  message(FATAL_ERROR "refused an allowed include:\n${report}")
endif()
