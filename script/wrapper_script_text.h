// The script one wrapper carries: the fixed text all wrappers share, and this wrapper's values.
#pragma once

#include "settings_format/settings_format.h"

// The name of each value in the script's template, where @NAME@ stands for it.
inline constexpr const char* script_value_names[script_value_count] = {
    "PROGRAM_NAME",    "TARGET_PROGRAM",  "VERSION",         "SED",
    "NOTINST_DEPLIBS", "EXE_SEARCH_LIST", "LIB_SEARCH_LIST",
};

// The byte that stands for a value in the fixed text, which no line of it holds otherwise.
constexpr unsigned char script_value_mark(ScriptValue value) {
  return static_cast<unsigned char>(value + 1);
}

// The fixed text, every line ending in a line feed, with a mark where each value goes. A wrapper
// unpacks it on the first call, so that only a dump pays for it.
const char* wrapper_script_text();
