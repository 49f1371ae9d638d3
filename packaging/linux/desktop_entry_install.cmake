# Run by `cmake --install` (and CPack): installs the desktop entry with its
# Exec= the program's installed path, which the install's prefix decides, so
# a menu finds the program whatever its PATH. A path with a blank is quoted,
# as the desktop entry format wants. Set before it: VANDU_ENTRY_SOURCE (the
# configured entry), VANDU_ENTRY_DIR (its folder under the prefix) and
# VANDU_ENTRY_PROGRAM (the program's path under the prefix).
set(program "${CMAKE_INSTALL_PREFIX}/${VANDU_ENTRY_PROGRAM}")
if(program MATCHES " ")
  set(program "\"${program}\"")
endif()
file(READ "${VANDU_ENTRY_SOURCE}" text)
string(REPLACE "\nExec=vandu\n" "\nExec=${program}\n" text "${text}")
get_filename_component(name "${VANDU_ENTRY_SOURCE}" NAME)
set(entry "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${VANDU_ENTRY_DIR}/${name}")
message(STATUS "Installing: ${entry}")
file(WRITE "${entry}" "${text}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")
