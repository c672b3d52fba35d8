# cmake -DROOT=dir -DSOURCES=a.cpp;b.cpp -DTITLE=text -DOUTPUT=file [-DDEPFILE=file]
#       [-DGENERATED=dir] -P amalgamate.cmake
# TITLE is the comment the file begins with, "|" where a new line of it begins.
# Joins SOURCES (paths under ROOT) into one translation unit by following the project's includes:
# each project header ("dir/name.h", relative to ROOT) stands where it is first included and is
# dropped after; system includes (<...>) stay where they are. A header that the build generates
# is found under GENERATED when ROOT has none of that name. An include that names no file of
# the project is an error. The joined code says wrapper_source_file where its sources say
# __FILE__, so that every message names the one file it lands in, wherever that file is compiled.
# DEPFILE, when given, lists every file read, so that the build joins again when one changes.
cmake_minimum_required(VERSION 3.25)

set(included_headers "")
set(files_read "")

# Sets the variable full_out to where the project's file path lies, under ROOT or GENERATED,
# or to "" when it has none.
function(qn_project_file path)
  set(full_out "")
  foreach(dir IN ITEMS "${ROOT}" "${GENERATED}")
    if(NOT dir STREQUAL "" AND EXISTS "${dir}/${path}" AND NOT IS_DIRECTORY "${dir}/${path}")
      set(full_out "${dir}/${path}")
      break()
    endif()
  endforeach()
  set(full_out "${full_out}" PARENT_SCOPE)
endfunction()

# Sets the variable text_out to the text of path, its project includes followed.
function(qn_join_file path)
  qn_project_file("${path}")
  set(full "${full_out}")
  file(READ "${full}" text)
  list(APPEND files_read "${full}")
  string(REGEX REPLACE "#pragma once[^\n]*\n" "" text "${text}")
  # A line feed in front, so that every include line found starts with one; it ends the marker
  # line. Each include line found gives way to the header or to nothing, and the line feed that
  # ended it stays, to end the line before.
  set(text "\n${text}")
  set(out "// ---- ${path}")
  while(TRUE)
    string(REGEX MATCH "\n#include \"[^\"\n]*\"[^\n]*\n" found "${text}")
    if(found STREQUAL "")
      break()
    endif()
    string(FIND "${text}" "${found}" at)
    string(LENGTH "${found}" found_length)
    math(EXPR kept_length "${at} + 1")
    math(EXPR rest_at "${at} + ${found_length} - 1")
    string(SUBSTRING "${text}" 0 ${kept_length} kept)
    string(SUBSTRING "${text}" ${rest_at} -1 text)
    string(APPEND out "${kept}")
    string(REGEX REPLACE "^\n#include \"([^\"]*)\".*$" "\\1" header "${found}")
    qn_project_file("${header}")
    if(full_out STREQUAL "")
      message(FATAL_ERROR "${path} includes \"${header}\", which is no file of the project under "
                          "${ROOT}: the wrapper's one source file can hold only the project's "
                          "own headers")
    endif()
    list(FIND included_headers "${header}" seen)
    if(seen EQUAL -1)
      list(APPEND included_headers "${header}")
      qn_join_file("${header}")
      string(APPEND out "${text_out}// ---- ${path}, continued")
    endif()
  endwhile()
  string(APPEND out "${text}")
  set(text_out "${out}" PARENT_SCOPE)
  set(included_headers "${included_headers}" PARENT_SCOPE)
  set(files_read "${files_read}" PARENT_SCOPE)
endfunction()

set(joined "")
foreach(source IN LISTS SOURCES)
  qn_join_file("${source}")
  string(APPEND joined "${text_out}")
endforeach()
string(REPLACE "__FILE__" "wrapper_source_file" joined "${joined}")

string(REPLACE "|" "\n// " title "${TITLE}")
# One string: a semicolon in a list of strings would split it.
set(preamble "// ${title}\n\n// Every message names this file, as ./.libs/qn-NAME.cpp beside the \
wrapper: the code says\n// wrapper_source_file where its sources say the compiler's name of the \
file.\nextern const char* wrapper_source_file;\n")
file(WRITE "${OUTPUT}.tmp" "${preamble}${joined}")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
if(DEPFILE)
  set(depends "")
  foreach(read IN LISTS files_read)
    string(REPLACE " " "\\ " read "${read}")
    string(APPEND depends " ${read}")
  endforeach()
  file(WRITE "${DEPFILE}" "${OUTPUT}:${depends}\n")
endif()
