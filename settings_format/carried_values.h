// The values that make one wrapper differ from the next, taken once from its settings at start-up.
#pragma once

// The file every message of the wrapper names: its one source file, ./.libs/qn-NAME.cpp.
extern const char* wrapper_source_file;
// File name of the real program inside .libs.
extern const char* target_program;
// Variable in which executables are searched, and the directories put in front of it, each ";".
extern const char* exe_path_var;
extern const char* exe_path_value;
// Variable in which the loader searches shared libraries, and the directories put in front of it.
extern const char* lib_path_var;
extern const char* lib_path_value;
// Marker text that the build tool recognises in a wrapper's initialised data; nothing reads it.
// Its link name is the same on every architecture (i686 would put "_" in front of a plain one),
// so that the link can be told to keep it although nothing refers to it.
extern char exe_marker[] __asm__("qn_exe_marker");
// First trace line of every traced run, with its line feed.
extern const char* wrapper_banner;
// The script's values, in ScriptValue's order, each ending in a NUL, one after the other.
extern const char* wrapper_script_values;
// A wrapper of a tree that may move (make-wrapper's --tree-root): TreeValue's texts, each ending
// in a NUL, one after the other. Null for every other wrapper.
extern const char* wrapper_tree_values;
