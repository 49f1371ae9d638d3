# Runs the core's include check on the fixture: every include of
# app/forbidden.cpp is refused with its line, none of game/allowed.cpp is.
execute_process(
  COMMAND ${CMAKE_COMMAND} -DROOT=${FIXTURE} -P ${CHECK}
  RESULT_VARIABLE status ERROR_VARIABLE report OUTPUT_VARIABLE out)
if(status EQUAL 0)
  message(FATAL_ERROR "the check passed a core that includes headers outside its list")
endif()
file(STRINGS ${FIXTURE}/app/forbidden.cpp forbidden REGEX "^[ \t]*#")
list(LENGTH forbidden expected)
string(REGEX MATCHALL "app/forbidden\\.cpp:[0-9]+: #" refused "${report}")
list(LENGTH refused count)
if(NOT count EQUAL expected)
  message(FATAL_ERROR "refused ${count} of the ${expected} forbidden includes:\n${report}")
endif()
# The numbers count blank lines and survive a semicolon on an earlier line.
foreach(want "app/forbidden.cpp:4: #include <SDL.h>" "app/forbidden.cpp:8: #include <WINDOWS.H>"
             "app/forbidden.cpp:21: #include \"platform/common/question_box.h\"")
  string(FIND "${report}" "${want}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the report does not name \"${want}\":\n${report}")
  endif()
endforeach()
if(report MATCHES "allowed\\.cpp")
  message(FATAL_ERROR "refused an allowed include:\n${report}")
endif()
