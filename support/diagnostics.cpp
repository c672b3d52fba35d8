#include "support/diagnostics.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

const char* program_name = "quarnel-wrapper";
int debug_enabled = 0;

// The prefix and the message are two writes straight into the stream: nothing is formatted into
// a buffer of ours, so a report can still be written when memory is exhausted.
void debug_trace(const char* file, int line, const char* format, ...) {
  if (debug_enabled == 0) return;
  fprintf(stderr, "%s:%s:%d: ", program_name, file, line);
  va_list values;
  va_start(values, format);
  vfprintf(stderr, format, values);
  va_end(values);
}

void fatal_error(const char* file, int line, const char* format, ...) {
  fprintf(stderr, "%s:%s:%d: %s: ", program_name, file, line, "FATAL");
  va_list values;
  va_start(values, format);
  vfprintf(stderr, format, values);
  va_end(values);
  fwrite(".\n", 1, 2, stderr);
  exit(1);
}

const char* text_or_null(const char* text) { return text == nullptr ? "(null)" : text; }

const char* text_or_empty(const char* text) {
  if (text == nullptr) return "(null)";
  return text[0] == '\0' ? "(empty)" : text;
}
