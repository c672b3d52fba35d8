# cmake -DROOT=dir -DLIST=file -DRUNTIME=windows|posix -DOUTPUT=file -P amalgamate.cmake
# Joins the wrapper's sources, in the order LIST gives, into one translation unit. The project's
# own includes and include guards go: every header stands once, before its first user.
cmake_minimum_required(VERSION 3.25)
file(READ "${LIST}" list_text)
string(REPLACE "%RUNTIME%" "${RUNTIME}" list_text "${list_text}")
string(REGEX REPLACE "#[^\n]*" "" list_text "${list_text}")
string(REGEX MATCHALL "[^ \t\n]+" sources "${list_text}")
set(joined "")
foreach(source IN LISTS sources)
  file(READ "${ROOT}/${source}" text)
  string(REGEX REPLACE "#include \"[^\"]*\"[^\n]*\n" "" text "${text}")
  string(REGEX REPLACE "#pragma once[^\n]*\n" "" text "${text}")
  string(APPEND joined "// ---- ${source}\n${text}")
endforeach()
file(WRITE "${OUTPUT}.tmp" "${joined}")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
