// The one reader of what the report fixture (report.cpp) wrote down.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

struct Report {
  bool written = false;  // the fixture ran far enough to write something
  std::string problem;   // why the text is not one whole, well-formed report; empty when it is
  std::vector<std::string> argv;
  std::string module;                                     // the file that was actually started
  std::map<std::string, std::optional<std::string>> env;  // PATH, BIN_SH, DUALCASE; nullopt: unset
  std::string cwd;
};

// The report in text, as the fixture writes it to a file or, with "\r\n" line ends, to a
// Windows program's standard output. Empty text is a report that was not written.
Report parse_report(const std::string& text);

// The report in the file at path; not written when there is no such file.
Report read_report(const std::string& path);

// hex as bytes, two digits each; nullopt for an odd count or a character that is no hex digit.
std::optional<std::string> from_hex(const std::string& hex);
