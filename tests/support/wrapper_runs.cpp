// Windows only.
#include "tests/support/wrapper_runs.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <regex>

#include "tests/support/test_files.h"

// Runs a wrapper and gathers what it leaves behind: run_with_report points the report and the
// output at files in scratch, starts the program, then reads them into a WrapperOutcome. Tests can
// pass its err to wrapper_messages to compare the trace. The file names are fixed, so runs that
// share a scratch directory must not overlap.
WrapperOutcome run_with_report(StartRequest request, const std::string& scratch) {
  CreateDirectoryA(scratch.c_str(), nullptr);
  const std::string report_file = scratch + "\\report.txt";
  // Without this, a report left by an earlier run could pass for this one's when the program never
  // runs.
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
    return outcome;
  }
  outcome.exit_code = started.exit_code;
  outcome.report = read_report(report_file);
  EXPECT_EQ(outcome.report.problem, "");
  if (!request.no_standard_handles) {
    outcome.out = read_file(request.stdout_file);
    outcome.err = read_file(request.stderr_file);
  }
  return outcome;
}

// text with every character that a regular expression reads apart escaped.
static std::string literally(const std::string& text) {
  // In the replacement, $& is the matched character, so "a.exe" becomes "a\.exe".
  return std::regex_replace(text, std::regex(R"([.\\+*?()\[\]{}|^$])"), R"(\$&)");
}

std::vector<std::string> wrapper_messages(const std::string& err, const std::string& name,
                                          const std::string& program_name) {
  std::regex prefix("^" + literally(name) + R"(:\./\.libs/qn-)" + literally(program_name) +
                    R"(\.cpp:[0-9]+: )");
  std::vector<std::string> result;
  for (const std::string& line : lines_of(err)) {
    std::smatch match;
    if (std::regex_search(line, match, prefix)) {
      // The pattern is anchored at the line's start, so the suffix is the whole message.
      result.push_back(match.suffix());
    } else {
      result.push_back("unprefixed: " + line);
    }
  }
  return result;
}

std::string slashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}
