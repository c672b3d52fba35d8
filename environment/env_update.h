// Changes to the wrapper's own environment, which the program it starts inherits.
#pragma once

// Sets name to value (both non-null). Yields false when the change was refused, by the runtime or
// for being over the system's limit for one variable; the variable then keeps its former state.
// A refusal by the runtime is silent; one over the limit is traced.
bool qn_setenv(const char* name, const char* value);

// Puts the directory list value in front of the variable name, with every ";" that then ends the
// variable removed. Does nothing for a null or empty name or value. Yields false when the change
// was refused.
bool qn_update_exe_path(const char* name, const char* value);

// Puts the directory list value in front of the variable name as it stands, trailing ";" kept.
// Does nothing for a null or empty name or value. Yields false when the change was refused.
bool qn_update_lib_path(const char* name, const char* value);

// Both updates of the launch: the executable list in front of exe_var, then the library list in
// front of lib_var (all four non-null). Each stands on its own: when the system refuses one, the
// other still applies, so that a PATH with room for one list keeps the build tree's directories
// that it holds, and the trace says which list is missing. A traced run also names each
// directory of the lists that does not exist.
void update_search_paths(const char* exe_var, const char* exe_value, const char* lib_var,
                         const char* lib_value);
