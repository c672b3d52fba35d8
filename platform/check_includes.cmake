# cmake -DROOT=<source tree> -DSOURCES=<files> -DALLOWED=<prefixes> -P check_includes.cmake
# Fails when one of the files includes a file of the source tree whose name begins with none of
# ALLOWED (the seam's own folder, and for the wrapper's seam the settings format, a leaf that
# includes nothing), by a quoted or an angled name: a system seam (the wrapper's runtime,
# make-wrapper's host) is below all else.
foreach(source IN LISTS SOURCES)
  file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*" "\\1" name "${line}")
    if(NOT EXISTS ${ROOT}/${name})
      continue()
    endif()
    set(allowed FALSE)
    foreach(prefix IN LISTS ALLOWED)
      string(FIND "${name}" "${prefix}" at)
      if(at EQUAL 0)
        set(allowed TRUE)
      endif()
    endforeach()
    if(NOT allowed)
      message(FATAL_ERROR "${source} includes ${name}: a system seam includes nothing of ours")
    endif()
  endforeach()
endforeach()
