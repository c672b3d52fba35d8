// How a step of make-wrapper fails: every step that can fail hands back a Problem, none when it
// did not. The report says it, in one place (command_line/report.h).
#pragma once

#include <string>
#include <system_error>
#include <vector>

inline constexpr int failed_status = 1;
inline constexpr int usage_status = 2;

// The status the run ends with, 0 for none, and what to say: the message, one line without the
// program's name or a line break; when the system refused, error, its code, which the report
// words after the message as the system does; and notes, lines said after that one.
struct Problem {
  int status = 0;
  std::string message;
  std::error_code error;
  std::vector<std::string> notes;

  explicit operator bool() const { return status != 0; }
};

// A wrapper the settings cannot make, status 1: message, and the system's reason when given.
inline Problem failure(const std::string& message, std::error_code error = {}) {
  return {failed_status, message, error, {}};
}

// Settings that make-wrapper cannot use, status 2.
inline Problem usage_error(const std::string& message) { return {usage_status, message, {}, {}}; }
