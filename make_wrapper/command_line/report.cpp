#include "make_wrapper/command_line/report.h"

#include <stdio.h>

int report(const Outcome& outcome) {
  if (outcome.status == 0) return 0;
  if (outcome.status == usage_status) {
    fprintf(stderr, "make-wrapper: %s (see --help)\n", outcome.problem.c_str());
    return outcome.status;
  }
  size_t at = 0;
  while (at < outcome.problem.size()) {
    size_t end = outcome.problem.find('\n', at);
    if (end == std::string::npos) end = outcome.problem.size();
    fprintf(stderr, "make-wrapper: %s\n", outcome.problem.substr(at, end - at).c_str());
    at = end + 1;
  }
  return outcome.status;
}

void report_warning(const std::string& warning) {
  fprintf(stderr, "make-wrapper: warning: %s\n", warning.c_str());
}
