# Fails when a file of the game's core includes a window-system, sound or
# operating-system header, however the include is spelled: angle brackets or
# quotes, any case, spaces, backslashes or a folder in front.
#   cmake -DROOT=<source dir> [-DDIRS="app;game;midiapi"] [-DSTAMP=<file>] -P core_includes_check.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT DEFINED DIRS)
  set(DIRS app game midiapi)
endif()

# Header names (the last path part, lower case) and folders that only a
# platform layer may include.
set(forbidden_names
  "sdl.*" "sdl2.*" "sdl_.*" "fluidsynth.*" "windows\\.h" "windef\\.h" "winbase\\.h" "winuser\\.h"
  "wingdi\\.h" "mmsystem\\.h" "mmeapi\\.h" "timeapi\\.h" "winnt\\.h" "objbase\\.h" "commctrl\\.h"
  "process\\.h" "io\\.h" "direct\\.h" "conio\\.h" "unistd\\.h" "pthread\\.h" "fcntl\\.h" "dlfcn\\.h"
  "dirent\\.h" "termios\\.h" "poll\\.h" "sched\\.h" "semaphore\\.h"
  "spawn\\.h" "syslog\\.h" "pwd\\.h" "grp\\.h" "emscripten\\.h" "html5\\.h" "fontconfig\\.h"
  "xlib\\.h" "alsa.*" "asoundlib\\.h" "pulse.*")
set(forbidden_folders "sdl2" "sys" "fluidsynth" "x11" "alsa" "pulse" "emscripten" "fontconfig"
  "linux" "mach" "arpa" "netinet")

set(bad "")
foreach(dir ${DIRS})
  file(GLOB_RECURSE sources LIST_DIRECTORIES false "${ROOT}/${dir}/*")
  foreach(source ${sources})
    file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${lines})
      string(TOLOWER "${line}" lower)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"][ \t]*([^>\"]*)[>\"].*$" "\\1" header "${lower}")
      string(STRIP "${header}" header)
      string(REPLACE "\\" "/" header "${header}")
      string(REGEX REPLACE "/+" "/" header "${header}")
      get_filename_component(name "${header}" NAME)
      string(REGEX MATCHALL "[^/]+/" folders "${header}")
      set(hit FALSE)
      foreach(pattern ${forbidden_names})
        if(name MATCHES "^${pattern}$")
          set(hit TRUE)
        endif()
      endforeach()
      # Of the project's own platform folder only the interface and the
      # platform-neutral pieces belong to the core's world.
      if(header MATCHES "^platform/" AND NOT header MATCHES "^platform/(platform\\.h|common/)")
        set(hit TRUE)
      endif()
      foreach(folder ${folders})
        string(REPLACE "/" "" folder "${folder}")
        if(folder IN_LIST forbidden_folders)
          set(hit TRUE)
        endif()
      endforeach()
      if(hit)
        file(RELATIVE_PATH where "${ROOT}" "${source}")
        string(STRIP "${line}" shown)
        list(APPEND bad "  ${where}: ${shown}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(bad)
  list(JOIN bad "\n" bad)
  message(FATAL_ERROR "The game's core must not include platform headers:\n${bad}")
endif()
if(DEFINED STAMP)
  file(TOUCH "${STAMP}")
endif()
