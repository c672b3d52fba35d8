# cmake -DINPUT=file -DOUTPUT=file.cpp -DNAME=symbol -P embed_text.cmake
# Writes a C++ source that defines `extern const char NAME[]` holding INPUT's bytes.
cmake_minimum_required(VERSION 3.25)
file(READ "${INPUT}" text)
string(FIND "${text}" ")qn_embed\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} contains the raw-string delimiter )qn_embed\"")
endif()
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${INPUT}; edit that file instead.\n"
  "extern const char ${NAME}[];\n"
  "extern const char ${NAME}[] = R\"qn_embed(${text})qn_embed\";\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
