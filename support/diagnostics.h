// Trace lines and fatal messages on standard error, and the two process-wide values they read.
#pragma once

// The first field of every message: "quarnel-wrapper" until the entry point replaces it with the
// last component of argv[0].
extern const char* program_name;

// Nonzero turns the trace on; set once by the entry point for "--qn-debug".
extern int debug_enabled;

// Writes "NAME:FILE:LINE: ", the formatted message and "\n" to standard error, when tracing is on.
// The formats are the trace texts of support/messages.h.
void debug_trace(const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Writes "NAME:FILE:LINE: FATAL: ", the formatted message and ".\n" to standard error and ends
// the process with status 1 through the normal exit. Allocates nothing. The formats are the fatal
// texts of support/messages.h.
[[noreturn]] void fatal_error(const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// "(null)" for null, otherwise text itself.
const char* text_or_null(const char* text);

// "(null)" for null, "(empty)" for "", otherwise text itself.
const char* text_or_empty(const char* text);
