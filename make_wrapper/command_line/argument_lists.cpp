#include "make_wrapper/command_line/argument_lists.h"

#include "make_wrapper/system/tool_host.h"

namespace {

constexpr char arguments_file_option[] = "--arguments-file";

// The file that arg, with the argument after it, names for --arguments-file; *taken says how
// many of the two it took: 0 when arg is no such option.
std::string argument_file_of(const std::string& arg, const std::string* following, int* taken) {
  std::string prefix = std::string(arguments_file_option) + "=";
  if (arg.starts_with(prefix)) {
    *taken = 1;
    return arg.substr(prefix.size());
  }
  *taken = arg == arguments_file_option ? (following != nullptr ? 2 : 1) : 0;
  return *taken == 2 ? *following : "";
}

// The lines of text, each without its line feed and a carriage return before it.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    size_t stop = end > at && text[end - 1] == '\r' ? end - 1 : end;
    lines.push_back(text.substr(at, stop - at));
    at = end + 1;
  }
  return lines;
}

}  // namespace

Problem expand_argument_files(const std::vector<std::string>& args,
                              std::vector<std::string>* expanded) {
  expanded->clear();
  for (size_t i = 0; i < args.size(); ++i) {
    int taken = 0;
    std::string file =
        argument_file_of(args[i], i + 1 < args.size() ? &args[i + 1] : nullptr, &taken);
    if (taken == 0) {
      expanded->push_back(args[i]);
      continue;
    }
    if (file.empty()) return usage_error(std::string(arguments_file_option) + " needs a file");
    std::string text;
    if (std::error_code error = tool_host::read_regular_file(file, &text)) {
      Problem unread =
          usage_error(std::string(arguments_file_option) + " " + file + ": cannot read it");
      unread.error = error;
      return unread;
    }
    for (const std::string& line : lines_of(text)) {
      int nested = 0;
      argument_file_of(line, nullptr, &nested);
      if (nested != 0) {
        return usage_error(std::string(arguments_file_option) + " " + file +
                           " names another file of arguments ('" + line +
                           "'): give every file on the command line");
      }
      expanded->push_back(line);
    }
    i += static_cast<size_t>(taken) - 1;
  }
  return {};
}

std::vector<std::vector<std::string>> wrappers_of(const std::vector<std::string>& args) {
  std::vector<std::vector<std::string>> wrappers(1);
  for (const std::string& arg : args) {
    if (arg != next_wrapper_option) {
      wrappers.back().push_back(arg);
    } else if (!wrappers.back().empty()) {
      wrappers.emplace_back();
    }
  }
  if (wrappers.size() > 1 && wrappers.back().empty()) wrappers.pop_back();
  return wrappers;
}
