// The values that make one wrapper differ from the next, as the wrapper takes them from its
// settings at start-up (carried_settings.h) and hands them to the code that uses them.
#pragma once

struct CarriedValues {
  // File name of the real program inside .libs.
  const char* target_program;
  // Variable in which executables are searched, and the directories put in front of it, each ";".
  const char* exe_path_var;
  const char* exe_path_value;
  // Variable in which the loader searches shared libraries, and the directories put in front.
  const char* lib_path_var;
  const char* lib_path_value;
  // First trace line of every traced run, with its line feed.
  const char* banner;
  // The script's values, in ScriptValue's order, each ending in a NUL, one after the other.
  const char* script_values;
  // A wrapper of a tree that may move (make-wrapper's --tree-root): TreeValue's texts, each
  // ending in a NUL, one after the other. Null for every other wrapper.
  const char* tree_values;
};

// The file every message of the wrapper names: its one source file, ./.libs/qn-NAME.cpp. Global,
// as the messages' file-and-line scheme needs it everywhere: a wrapper's build makes __FILE__ this
// name.
extern const char* wrapper_source_file;
// Marker text that the build tool recognises in a wrapper's initialised data; nothing reads it.
// Its link name is the same on every architecture (i686 would put "_" in front of a plain one),
// so that the link can be told to keep it although nothing refers to it.
extern char exe_marker[] __asm__("qn_exe_marker");
