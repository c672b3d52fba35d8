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

// The mark that stands for each value in the fixed text: the byte of its ScriptValue plus one,
// which no line of the text holds otherwise. The text is generated from the script's template
// with each @NAME@ written as QN_SCRIPT_VALUE_NAME, so that a name not listed here fails to
// compile.
#define QN_SCRIPT_VALUE_PROGRAM_NAME "\001"
#define QN_SCRIPT_VALUE_TARGET_PROGRAM "\002"
#define QN_SCRIPT_VALUE_VERSION "\003"
#define QN_SCRIPT_VALUE_SED "\004"
#define QN_SCRIPT_VALUE_NOTINST_DEPLIBS "\005"
#define QN_SCRIPT_VALUE_EXE_SEARCH_LIST "\006"
#define QN_SCRIPT_VALUE_LIB_SEARCH_LIST "\007"
static_assert(QN_SCRIPT_VALUE_LIB_SEARCH_LIST[0] == script_value_count,
              "one mark for each value, in ScriptValue's order");

// The fixed text, every line ending in a line feed, with a mark where each value goes.
extern const char* wrapper_script_text;
// The values, each a text ending in a NUL, as the script holds them.
extern const char* wrapper_script_values[script_value_count];
