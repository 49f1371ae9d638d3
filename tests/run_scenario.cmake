# Runs one vandu-sim scenario and compares its trace with the expected one.
# -DSIM=<vandu-sim> -DSCRIPT=<name.vsim> -DEXPECTED=<name.expected>
# [-DEMULATOR=<what runs a cross-built vandu-sim: Wine, or node for WebAssembly>]
# A line "# exit: N" in the script names the exit status expected (default 0);
# a file NAME.stderr beside the script, when there is one, is what standard
# error must say.
file(STRINGS ${SCRIPT} exit_lines REGEX "^# exit: [0-9]+$")
set(want_exit 0)
if(exit_lines)
  list(GET exit_lines 0 exit_line)
  string(REGEX REPLACE "^# exit: " "" want_exit "${exit_line}")
endif()
execute_process(COMMAND ${EMULATOR} ${SIM} ${SCRIPT}
  OUTPUT_VARIABLE got ERROR_VARIABLE err RESULT_VARIABLE status)
file(READ ${EXPECTED} want)
string(REGEX REPLACE "\\.expected$" ".stderr" expected_err ${EXPECTED})
if(EXISTS ${expected_err})
  file(READ ${expected_err} want_err)
  if(NOT err STREQUAL want_err)
    message(FATAL_ERROR "standard error says:\n${err}\nexpected:\n${want_err}")
  endif()
endif()
if(NOT status STREQUAL want_exit)
  message(FATAL_ERROR "exit status ${status}, expected ${want_exit}\nstderr: ${err}\n${got}")
endif()
if(NOT got STREQUAL want)
  get_filename_component(name ${SCRIPT} NAME_WE)
  set(got_file ${CMAKE_CURRENT_BINARY_DIR}/${name}.got)
  file(WRITE ${got_file} "${got}")
  execute_process(COMMAND diff -u ${EXPECTED} ${got_file} OUTPUT_VARIABLE d)
  message(FATAL_ERROR "trace differs from ${EXPECTED}:\n${d}")
endif()
