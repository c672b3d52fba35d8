// The script one wrapper carries: the fixed text that every wrapper shares, in the common code,
// and the values that make it this wrapper's, taken from its settings at start-up.
#pragma once

// The values the fixed text names, in the order the settings carry them.
enum ScriptValue {
  script_program_name,
  script_target_program,
  script_version,
  script_sed,
  script_notinst_deplibs,  // quoted for the shell's single quotes
  script_exe_search_list,  // quoted for its double quotes
  script_lib_search_list,  // quoted for its double quotes
  script_value_count
};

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
// The values as the script holds them, in ScriptValue's order, each ending in a NUL, one after
// the other.
extern const char* wrapper_script_values;
