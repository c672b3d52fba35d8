#include "support/diagnostics.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

#include "platform/runtime.h"

const char* program_name = "quarnel-wrapper";
int debug_enabled = 0;

// One line: the prefix, kind ("" or "FATAL: "), the message and ending, the line's one line end.
// The prefix and the message are two writes straight into the stream: nothing is formatted into
// a buffer of ours, so a report can still be written when memory is exhausted. Redirected to a
// file or a pipe, standard error is fully buffered by Windows' runtime: a line left in the buffer
// would stand after the program's own output, or be lost with a killed wrapper, exactly when it
// is needed.
__attribute__((format(printf, 4, 0))) static void diagnostics_write_line(
    const char* file, int line, const char* kind, const char* format, va_list values,
    const char* ending, size_t ending_length) {
  platform::ready_standard_stream(2);
  FILE* out = stderr;
  fprintf(out, "%s:%s:%d: %s", program_name, file, line, kind);
  vfprintf(out, format, values);
  fwrite(ending, 1, ending_length, out);
  fflush(out);
}

void debug_trace(const char* file, int line, const char* format, ...) {
  if (debug_enabled == 0) return;
  va_list values;
  va_start(values, format);
  diagnostics_write_line(file, line, "", format, values, "\n", 1);
  va_end(values);
}

void fatal_error(const char* file, int line, const char* format, ...) {
  va_list values;
  va_start(values, format);
  diagnostics_write_line(file, line, "FATAL: ", format, values, ".\n", 2);
  va_end(values);
  exit(1);
}

const char* text_or_null(const char* text) { return text == nullptr ? "(null)" : text; }

const char* text_or_empty(const char* text) {
  if (text == nullptr) return "(null)";
  return text[0] == '\0' ? "(empty)" : text;
}
