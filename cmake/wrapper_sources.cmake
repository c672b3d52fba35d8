# The wrapper's sources, read from their one list, make_wrapper/emitted/amalgamation.txt: make-wrapper joins
# them into each wrapper's one source file, the project's libraries compile them for the tests.
set(QN_WRAPPER_SOURCE_LIST ${CMAKE_CURRENT_LIST_DIR}/../make_wrapper/emitted/amalgamation.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QN_WRAPPER_SOURCE_LIST})

# qn_wrapper_sources(VAR RUNTIME [LIBRARY name])
# Sets VAR to the listed sources for RUNTIME (windows or posix), in order, relative to the
# project's root; with LIBRARY, to those of that library alone.
function(qn_wrapper_sources var runtime)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "LIBRARY" "")
  file(STRINGS ${QN_WRAPPER_SOURCE_LIST} lines REGEX "^[^#]")
  set(sources "")
  foreach(line IN LISTS lines)
    string(REGEX MATCHALL "[^ \t]+" fields "${line}")
    list(GET fields 0 source)
    list(LENGTH fields field_count)
    set(library "")
    if(field_count GREATER 1)
      list(GET fields 1 library)
    endif()
    if(NOT arg_LIBRARY OR library STREQUAL arg_LIBRARY)
      string(REPLACE "%RUNTIME%" ${runtime} source ${source})
      list(APPEND sources ${source})
    endif()
  endforeach()
  set(${var} ${sources} PARENT_SCOPE)
endfunction()

# qn_wrapper_library(NAME HEADERS...)
# The static library NAME of the wrapper's code for this build's runtime: its headers, and the
# sources that the list gives it, so that no source is compiled into the tests but left out of
# the wrappers.
function(qn_wrapper_library name)
  qn_wrapper_sources(sources ${QN_RUNTIME} LIBRARY ${name})
  if(NOT sources)
    message(FATAL_ERROR "make_wrapper/emitted/amalgamation.txt gives the library ${name} no source")
  endif()
  list(TRANSFORM sources PREPEND ${PROJECT_SOURCE_DIR}/)
  add_library(${name} STATIC ${ARGN} ${sources})
  qn_target_defaults(${name})
endfunction()
