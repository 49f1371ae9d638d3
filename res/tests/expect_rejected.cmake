# Runs the embedding step on one art file and succeeds only if the step fails
# with EXPECTED in its message.
execute_process(
  COMMAND ${CMAKE_COMMAND} -DOUTPUT=${OUTPUT} "-DARTS=${ARTS}" -P ${EMBED}
  RESULT_VARIABLE result
  ERROR_VARIABLE errors)
if(result EQUAL 0)
  message(FATAL_ERROR "malformed art was accepted: ${ARTS}")
endif()
string(FIND "${errors}" "${EXPECTED}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "expected '${EXPECTED}' in:\n${errors}")
endif()
