#include "support/diagnostics.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

#include "platform/runtime.h"

const char* program_name = "quarnel-wrapper";
int debug_enabled = 0;

// Redirected to a file or a pipe, standard error is fully buffered by Windows' runtime: a line
// left in the buffer would stand after the program's own output, or be lost with a killed
// wrapper, exactly when it is needed.
static void diagnostics_hand_over() { fflush(stderr); }

// The prefix and the message are two writes straight into the stream: nothing is formatted into
// a buffer of ours, so a report can still be written when memory is exhausted.
void debug_trace(const char* file, int line, const char* format, ...) {
  if (debug_enabled == 0) return;
  platform::ready_standard_stream(2);
  fprintf(stderr, "%s:%s:%d: ", program_name, file, line);
  va_list values;
  va_start(values, format);
  vfprintf(stderr, format, values);
  va_end(values);
  // The texts end in no line feed: every trace line gets it here.
  fputc('\n', stderr);
  diagnostics_hand_over();
}

void fatal_error(const char* file, int line, const char* format, ...) {
  platform::ready_standard_stream(2);
  fprintf(stderr, "%s:%s:%d: %s: ", program_name, file, line, "FATAL");
  va_list values;
  va_start(values, format);
  vfprintf(stderr, format, values);
  va_end(values);
  fwrite(".\n", 1, 2, stderr);
  diagnostics_hand_over();
  exit(1);
}

const char* text_or_null(const char* text) { return text == nullptr ? "(null)" : text; }

const char* text_or_empty(const char* text) {
  if (text == nullptr) return "(null)";
  return text[0] == '\0' ? "(empty)" : text;
}
