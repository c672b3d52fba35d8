# cmake -DROOT=<source tree> -DSOURCES=<files> -P check_includes.cmake
# Fails when one of the files includes a file of the source tree outside platform/, by a quoted or
# an angled name: a system seam (the wrapper's runtime, make-wrapper's host) is below all else.
foreach(source IN LISTS SOURCES)
  file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*" "\\1" name "${line}")
    if(NOT name MATCHES "^platform/" AND EXISTS ${ROOT}/${name})
      message(FATAL_ERROR "${source} includes ${name}: a system seam includes nothing of ours")
    endif()
  endforeach()
endforeach()
