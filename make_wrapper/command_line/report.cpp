/*
 * Writes problems and warnings to standard error under the program's name, and hands a problem's
 * status back to the caller.
 */
#include "make_wrapper/command_line/report.h"

#include <stdio.h>

#include "make_wrapper/system/tool_host.h"

int report(const Problem& problem) {
  if (!problem) return 0;
  std::string first = problem.message;
  if (problem.error) first += ": " + tool_host::error_text(problem.error);
  // A usage error is a single line: the pointer to --help closes it and no notes follow.
  if (problem.status == usage_status) {
    fprintf(stderr, "make-wrapper: %s (see --help)\n", first.c_str());
    return problem.status;
  }
  fprintf(stderr, "make-wrapper: %s\n", first.c_str());
  for (const std::string& note : problem.notes) fprintf(stderr, "make-wrapper: %s\n", note.c_str());
  return problem.status;
}

void report_warning(const std::string& warning) {
  fprintf(stderr, "make-wrapper: warning: %s\n", warning.c_str());
}
