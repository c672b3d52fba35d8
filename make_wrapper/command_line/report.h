// What make-wrapper says on standard error. Its steps return what went wrong; a run says it
// here, once, at its end. Warnings, which stop nothing, go out as they arise.
#pragma once

#include <string>

// What a run comes to: its exit status and, unless it is 0, what to say, a line each.
struct Outcome {
  int status = 0;
  std::string problem;
};

inline constexpr int failed_status = 1;
inline constexpr int usage_status = 2;

inline Outcome failure(const std::string& problem) { return {failed_status, problem}; }
inline Outcome usage_error(const std::string& problem) { return {usage_status, problem}; }

// Done when problem is empty, otherwise a failure.
inline Outcome outcome_of(const std::string& problem) {
  return {problem.empty() ? 0 : failed_status, problem};
}

// Says the outcome's problem, each line as "make-wrapper: LINE", a usage error's with a pointer
// to --help; the outcome's status.
int report(const Outcome& outcome);

// Says "make-wrapper: warning: warning".
void report_warning(const std::string& warning);
