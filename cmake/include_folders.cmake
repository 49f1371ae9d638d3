# vandu_include_folders(<target> <PUBLIC|PRIVATE|INTERFACE> <path>...)
#
# Puts the named source folders or files, and nothing else of the source
# tree, on the target's include path under their usual names: a tree of links
# in the build folder (include/<target>/<scope>/<path> -> <source>/<path>).
# A file that includes "platform/sdl/renderer.h" then builds only in a target
# that links the SDL layer, so a wrong include fails in the compiler.
function(vandu_include_folders target scope)
  string(TOLOWER "${scope}" scope_name)
  set(stage ${PROJECT_BINARY_DIR}/include/${target}/${scope_name})
  foreach(path ${ARGN})
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${path})
      message(FATAL_ERROR "vandu_include_folders(${target}): no ${path} in the source tree")
    endif()
    get_filename_component(parent ${stage}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(REMOVE ${stage}/${path})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${path} ${stage}/${path} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} ${stage})
endfunction()
