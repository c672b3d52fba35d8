#include "tests/support/report_reader.h"

#include "tests/support/test_files.h"

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// text split at its first blank; the second part is nullopt when there is none.
std::pair<std::string, std::optional<std::string>> first_word(const std::string& text) {
  size_t blank = text.find(' ');
  if (blank == std::string::npos) return {text, std::nullopt};
  return {text.substr(0, blank), text.substr(blank + 1)};
}

// The count on an argc line, when it is the first one and a number.
bool take_argc(const std::string& count, long& argc) {
  if (argc >= 0 || count.empty() || count.find_first_not_of("0123456789") != std::string::npos)
    return false;
  argc = std::stol(count);
  return true;
}

// Takes one line into report; the reason it is wrong, or "" when it is right. argc is the count
// that the report announced, or -1 while none has been read.
std::string take_line(const std::string& line, long& argc, Report& report) {
  auto [key, rest] = first_word(line);
  if (!rest) return "a line without a value: " + line;
  if (key == "argc") return take_argc(*rest, argc) ? "" : "a wrong argc line: " + line;
  if (argc < 0) return "no argc line before: " + line;
  if (key == "module" || key == "cwd") {
    std::optional<std::string> value = from_hex(*rest);
    if (!value) return "bad hex: " + line;
    (key == "module" ? report.module : report.cwd) = *value;
    return "";
  }
  if (key != "argv" && key != "env") return "an unknown line: " + line;
  auto [name, value] = first_word(*rest);
  if (!value) return "a line without a value: " + line;
  if (key == "env" && *value == "unset") {
    report.env[name] = std::nullopt;
    return "";
  }
  std::optional<std::string> decoded = from_hex(*value);
  if (!decoded) return "bad hex: " + line;
  if (key == "env") {
    report.env[name] = decoded;
    return "";
  }
  if (name != std::to_string(report.argv.size())) return "an argument out of order: " + line;
  report.argv.push_back(*decoded);
  return "";
}

}  // namespace

std::optional<std::string> from_hex(const std::string& hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  for (size_t at = 0; at < hex.size(); at += 2) {
    int high = hex_digit(hex[at]), low = hex_digit(hex[at + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

Report parse_report(const std::string& text) {
  Report report;
  report.written = !text.empty();
  if (!report.written) return report;
  long argc = -1;
  bool ended = false;  // the cwd line, the last one, has been read
  for (const std::string& line : lines_of(text)) {
    std::string problem = ended ? "a line after cwd: " + line : take_line(line, argc, report);
    if (!problem.empty()) {
      report.problem = problem;
      return report;
    }
    ended = line.rfind("cwd ", 0) == 0;
  }
  if (!ended) {
    report.problem = "cut short: no cwd line";
  } else if (static_cast<size_t>(argc) != report.argv.size()) {
    report.problem = "argc " + std::to_string(argc) + " but " + std::to_string(report.argv.size()) +
                     " arguments";
  }
  return report;
}

Report read_report(const std::string& path) { return parse_report(read_file(path)); }
