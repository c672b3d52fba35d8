// Changes to the wrapper's own environment, which the program it starts inherits.
#pragma once

// Sets name to value (both non-null). A change that the runtime refuses is dropped silently: the
// variable keeps its former state.
void qn_setenv(const char* name, const char* value);

// Puts the directory list value in front of the variable name, with every ";" that then ends the
// variable removed. Does nothing for a null or empty name or value.
void qn_update_exe_path(const char* name, const char* value);

// Puts the directory list value in front of the variable name as it stands, trailing ";" kept.
// Does nothing for a null or empty name or value.
void qn_update_lib_path(const char* name, const char* value);
