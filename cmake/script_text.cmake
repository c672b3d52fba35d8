# cmake -DINPUT=wrapper_script.sh.in -DOUTPUT=file.h -P script_text.cmake
# Writes the header that defines the fixed text of every wrapper's script, INPUT's bytes as one
# C++ literal, a line of the header for each line of the script, with each @NAME@ written as
# the macro QN_SCRIPT_VALUE_NAME, the mark of that value (script/wrapper_script_text.h). A name
# is what the generator fills in, so the two agree: capitals and underscores between two @.
cmake_minimum_required(VERSION 3.25)
file(READ "${INPUT}" text)
string(REPLACE "\\" "\\\\" text "${text}")
string(REPLACE "\"" "\\\"" text "${text}")
# An escaped "?" ends every trigraph, under whatever standard the wrapper's source is compiled.
string(REPLACE "?" "\\?" text "${text}")
string(REGEX REPLACE "@([A-Z_]+)@" "\" QN_SCRIPT_VALUE_\\1 \"" text "${text}")
string(REPLACE "\n" "\\n\"\n    \"" text "${text}")
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${INPUT} by script_text.cmake; edit that file instead.\n"
  "#pragma once\n\n"
  "#include \"script/wrapper_script_text.h\"\n\n"
  "static const char wrapper_script_fixed_text[] =\n"
  "    \"${text}\";\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
