# Fails when a file of the game's core includes anything but the C++ standard
# library, the core's own folders, res/ and platform/platform.h, and names the
# file, the line and the include that broke the rule.
#   cmake -DROOT=<source dir> [-DDIRS="app;game;midiapi"] [-DSTAMP=<file>] -P core_includes_check.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT DEFINED DIRS)
  set(DIRS app game midiapi)
endif()

# The C++20 standard library's headers, spelled <name>.
set(standard_headers
  algorithm any array atomic barrier bit bitset charconv chrono compare complex concepts
  condition_variable coroutine deque exception execution filesystem format forward_list fstream
  functional future initializer_list iomanip ios iosfwd iostream istream iterator latch limits
  list locale map memory memory_resource mutex new numbers numeric optional ostream queue random
  ranges ratio regex scoped_allocator semaphore set shared_mutex source_location span sstream
  stack stdexcept stop_token streambuf string string_view syncstream system_error thread tuple
  type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant vector
  version
  cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp csignal cstdarg
  cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype)
# The project's own headers, spelled "folder/name" from the source root.
# No folder may be "..", "." or empty: the path cannot lead out of them.
set(own_path "^(app|game|midiapi|res)/([A-Za-z0-9_-]+/)*[A-Za-z0-9_-]+\\.(h|inc)$|^platform/platform\\.h$")

set(bad "")
foreach(dir ${DIRS})
  file(GLOB_RECURSE sources LIST_DIRECTORIES false "${ROOT}/${dir}/*")
  list(SORT sources)
  foreach(source ${sources})
    file(RELATIVE_PATH where "${ROOT}" "${source}")
    # One list item a line, blank lines kept so that the numbers hold; the
    # characters that CMake's lists give a meaning are made harmless first.
    file(READ "${source}" text)
    foreach(character ";" "[" "]" "\r")
      string(REPLACE "${character}" "_" text "${text}")
    endforeach()
    string(REPLACE "\n" ";" lines "${text}")
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      if(NOT line MATCHES "^[ \t]*#[ \t]*include")
        continue()
      endif()
      set(allowed FALSE)
      if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([a-z_]+)>[ \t]*(//.*)?$")
        if(CMAKE_MATCH_1 IN_LIST standard_headers)
          set(allowed TRUE)
        endif()
      elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\"[ \t]*(//.*)?$")
        if(CMAKE_MATCH_1 MATCHES "${own_path}")
          set(allowed TRUE)
        endif()
      endif()
      if(NOT allowed)
        string(STRIP "${line}" shown)
        list(APPEND bad "  ${where}:${number}: ${shown}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(bad)
  list(JOIN bad "\n" bad)
  message(FATAL_ERROR
    "The game's core may include only the C++ standard library, app/, game/, midiapi/, res/ "
    "and platform/platform.h:\n${bad}")
endif()
if(DEFINED STAMP)
  file(TOUCH "${STAMP}")
endif()
