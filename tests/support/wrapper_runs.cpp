// Windows only.
#include "tests/support/wrapper_runs.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <optional>

#include "tests/support/test_files.h"

WrapperOutcome run_with_report(StartRequest request, const std::string& scratch) {
  // Makes only the last level of scratch, so its parent must exist; a directory that is already
  // there just makes the call fail, and the result is not looked at.
  CreateDirectoryA(scratch.c_str(), nullptr);
  const std::string report_file = scratch + "\\report.txt";
  // A report left by an earlier run in the same scratch would otherwise be read as this run's when
  // the program writes none.
  DeleteFileA(report_file.c_str());
  request.set_env.emplace_back("REPORT_FILE", report_file);
  if (!request.no_standard_handles) {
    request.stdout_file = scratch + "\\stdout.txt";
    request.stderr_file = scratch + "\\stderr.txt";
  }
  StartResult started = start_program(request);
  WrapperOutcome outcome;
  if (!started.started) {
    ADD_FAILURE() << started.error;
    // The caller gets the outcome's defaults: exit code 0xdeadbeef and a report with written
    // false.
    return outcome;
  }
  outcome.exit_code = started.exit_code;
  outcome.report = read_report(report_file);
  // A report that was never written has an empty problem too and passes here, so a caller that
  // needs the program to have run checks written itself.
  EXPECT_EQ(outcome.report.problem, "");
  if (!request.no_standard_handles) {
    outcome.out = read_file(request.stdout_file);
    outcome.err = read_file(request.stderr_file);
  }
  return outcome;
}

// What follows "HEAD" and a line number with ": " at the start of line, if it begins so. Read by
// hand rather than by <regex>, which takes seconds to compile.
static std::optional<std::string> after_file_and_line(const std::string& line,
                                                      const std::string& head) {
  if (line.rfind(head, 0) != 0) return std::nullopt;
  size_t end = head.size();
  while (end < line.size() && line[end] >= '0' && line[end] <= '9') ++end;
  // At least one digit must stand between head and ": "; after head, "12: found" yields "found",
  // while ": found" yields nullopt.
  if (end == head.size() || line.compare(end, 2, ": ") != 0) return std::nullopt;
  return line.substr(end + 2);
}

std::vector<std::string> wrapper_messages(const std::string& err, const std::string& name,
                                          const std::string& program_name) {
  const std::string head = name + ":./.libs/qn-" + program_name + ".cpp:";
  std::vector<std::string> result;
  for (const std::string& line : lines_of(err)) {
    std::optional<std::string> message = after_file_and_line(line, head);
    result.push_back(message ? *message : "unprefixed: " + line);
  }
  return result;
}

std::string slashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}
