# Compiles a file holding one include with a target's include path and
# checks that the compiler finds the header (EXPECT=found) or refuses it,
# naming it (EXPECT=missing).
#   cmake -DCXX=<compiler> -DINCLUDES=<dir>|<dir>... -DHEADER=<path> -DEXPECT=found|missing
#         -DWORK=<dir> -P compile_probe.cmake
string(REPLACE "|" ";" dirs "${INCLUDES}")
set(flags "")
foreach(dir ${dirs})
  list(APPEND flags "-I${dir}")
endforeach()
string(MAKE_C_IDENTIFIER "${HEADER}" name)
set(probe ${WORK}/${name}.cpp)
file(WRITE ${probe} "#include \"${HEADER}\"\n")
execute_process(
  COMMAND ${CXX} -std=c++20 -fsyntax-only ${flags} ${probe}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(EXPECT STREQUAL "found" AND NOT status EQUAL 0)
  message(FATAL_ERROR "\"${HEADER}\" does not compile with ${INCLUDES}:\n${err}")
endif()
if(EXPECT STREQUAL "missing")
  if(status EQUAL 0)
    message(FATAL_ERROR "\"${HEADER}\" was found with ${INCLUDES}")
  endif()
  string(FIND "${err}" "${HEADER}" named)
  if(named EQUAL -1 OR NOT err MATCHES "No such file|not found")
    message(FATAL_ERROR "the compiler failed, but not for want of \"${HEADER}\":\n${err}")
  endif()
endif()
