# The Windows ZIP as a player gets it: exactly the game, the read-me, the
# licence and tools/vandu-sim.exe in one folder; the read-me and the licence
# plain text with Windows line ends only, the read-me written for Windows.
#   cmake -DZIP=FILE -DNAME=FOLDER -DWORK=DIR -P zip_check.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${ZIP} OUTPUT_VARIABLE listing
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot list ${ZIP}")
endif()
string(REGEX REPLACE "\n$" "" listing "${listing}")
string(REPLACE "\n" ";" entries "${listing}")
list(FILTER entries EXCLUDE REGEX "/$")  # the folders
list(SORT entries)
set(expected ${NAME}/LICENSE.txt ${NAME}/README.txt ${NAME}/tools/vandu-sim.exe ${NAME}/vandu.exe)
if(NOT entries STREQUAL expected)
  message(FATAL_ERROR "the ZIP holds\n  ${entries}\nnot\n  ${expected}")
endif()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${ZIP} WORKING_DIRECTORY ${WORK}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot unpack ${ZIP}")
endif()
# In hexadecimal: file(READ) as text would drop the carriage returns. The
# texts are ASCII, so a "0d" or "0a" is always a whole byte.
foreach(text README.txt LICENSE.txt)
  file(READ ${WORK}/${NAME}/${text} content HEX)
  string(REPLACE "0d0a" "" bare "${content}")
  if(content STREQUAL bare OR bare MATCHES "0d|0a")
    message(FATAL_ERROR "${text} does not end every line with CR LF")
  endif()
  if(content MATCHES "^(..)*[89a-f].")
    message(FATAL_ERROR "${text} is not plain ASCII")
  endif()
endforeach()
file(READ ${WORK}/${NAME}/README.txt readme)
foreach(needed "double-click vandu.exe" "\"More info\"" "\"Run anyway\"" "F11" "Return answers Yes"
               "MIDI" "tools\\vandu-sim.exe" "LICENSE.txt")
  string(FIND "${readme}" "${needed}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "README.txt does not say ${needed}")
  endif()
endforeach()
foreach(linux "scripts/" "apt-get" "apt install" "sudo" "```" "@")
  string(FIND "${readme}" "${linux}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "README.txt has '${linux}', which is not for Windows players")
  endif()
endforeach()
foreach(program vandu.exe tools/vandu-sim.exe)
  file(READ ${WORK}/${NAME}/${program} head LIMIT 2 HEX)
  if(NOT head STREQUAL "4d5a")  # "MZ"
    message(FATAL_ERROR "${program} is not a Windows program")
  endif()
endforeach()
