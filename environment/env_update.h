// Changes to the wrapper's own environment, which the program it starts inherits.
#pragma once

// Sets name to value (both non-null). A change that the runtime refuses is dropped silently: the
// variable keeps its former state. So is one over the system's limit for one variable, which
// the trace reports.
void qn_setenv(const char* name, const char* value);

// Puts the directory list value in front of the variable name, with every ";" that then ends the
// variable removed. Does nothing for a null or empty name or value.
void qn_update_exe_path(const char* name, const char* value);

// Puts the directory list value in front of the variable name as it stands, trailing ";" kept.
// Does nothing for a null or empty name or value.
void qn_update_lib_path(const char* name, const char* value);

// Both updates of the launch: the executable list in front of exe_var, then the library list in
// front of lib_var (both names non-null). When the system refuses a change, every variable that
// the two touch goes back to its value before them: a program with only part of the lists in
// front could load other libraries than the build tree's, and none at all shows the caller's
// own setting.
void update_search_paths(const char* exe_var, const char* exe_value, const char* lib_var,
                         const char* lib_value);
