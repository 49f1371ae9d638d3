# Writes the C++ table of the pixel art. Run as
#   cmake -DOUTPUT=<file.cpp> "-DARTS=<number>:<width>:<height>:<path>;..." -P embed_pictures.cmake
# Number 0 is the window icon; the others are the tile pictures, in the order
# given. Each art file holds exactly <height> lines of exactly <width>
# characters, '#' for green and '.' for black; anything else stops the build.

function(art_error path line what)
  message(FATAL_ERROR "${path}:${line}: ${what}")
endfunction()

# Sets <var> to the C++ string literal lines of one checked art file.
function(read_art path width height var)
  if(NOT EXISTS "${path}")
    art_error("${path}" 0 "art file missing")
  endif()
  file(READ "${path}" content)
  # file(READ) has already turned CR LF line ends into LF.
  string(REGEX MATCH "[^#.\n]" stray "${content}")
  if(NOT stray STREQUAL "")
    string(FIND "${content}" "${stray}" at)
    string(SUBSTRING "${content}" 0 ${at} before)
    string(REGEX MATCHALL "\n" breaks "${before}")
    list(LENGTH breaks line)
    math(EXPR line "${line} + 1")
    art_error("${path}" ${line} "only '#' and '.' may be drawn")
  endif()
  if(NOT content STREQUAL "" AND NOT content MATCHES "\n$")
    string(APPEND content "\n")
  endif()
  string(REGEX MATCHALL "[#.]*\n" rows "${content}")
  list(LENGTH rows row_count)
  if(NOT row_count EQUAL height)
    art_error("${path}" ${row_count} "${row_count} rows, expected ${height}")
  endif()
  set(literal "")
  set(line 0)
  foreach(row IN LISTS rows)
    math(EXPR line "${line} + 1")
    string(STRIP "${row}" row)
    string(LENGTH "${row}" row_width)
    if(NOT row_width EQUAL width)
      art_error("${path}" ${line} "${row_width} columns, expected ${width}")
    endif()
    string(APPEND literal "\n     \"${row}\"")
  endforeach()
  set(${var} "${literal}" PARENT_SCOPE)
endfunction()

set(tiles "")
set(icon "")
foreach(entry IN LISTS ARTS)
  if(NOT entry MATCHES "^([0-9]+):([0-9]+):([0-9]+):(.+)$")
    message(FATAL_ERROR "bad art entry '${entry}'")
  endif()
  set(number ${CMAKE_MATCH_1})
  set(width ${CMAKE_MATCH_2})
  set(height ${CMAKE_MATCH_3})
  read_art("${CMAKE_MATCH_4}" ${width} ${height} literal)
  set(art "{${number}, ${width}, ${height},${literal}}")
  if(number EQUAL 0)
    set(icon "${art}")
  else()
    string(APPEND tiles "    ${art},\n")
  endif()
endforeach()
if(icon STREQUAL "")
  message(FATAL_ERROR "no icon (number 0) among the art files")
endif()

file(WRITE "${OUTPUT}" "// Written by res/embed_pictures.cmake from the art files; edit those instead.
#include \"res/picture_table.h\"

namespace vandu {

const std::array<PictureArt, kTilePictureCount> kTilePictureArt = {{
${tiles}}};

const PictureArt kIconArt = ${icon};

}  // namespace vandu
")
