#include "generator/script_filling.h"

#include <map>

#include "generator/search_lists.h"
#include "generator/text_classes.h"
#include "generator/utf8.h"

namespace {

// Text placed between double quotes in the script: the four characters that stay active there
// get a backslash.
std::string shell_double_quoted(const std::string& text) {
  std::string quoted;
  for (char c : text) {
    if (c == '\\' || c == '"' || c == '$' || c == '`') quoted += '\\';
    quoted += c;
  }
  return quoted;
}

// Text placed between single quotes in the script.
std::string shell_single_quoted(const std::string& text) {
  std::string quoted;
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted;
}

std::string deplib_list(const std::vector<std::string>& deplibs) {
  std::string list;
  for (const std::string& deplib : deplibs) list += " " + deplib;
  return list;
}

// The template is printable ASCII; only the build tree's own paths bring other characters into
// the script, as UTF-8.
std::string template_problem(const std::string& script_template) {
  for (char c : script_template) {
    if (c != '\n' && (is_control(c) || is_beyond_ascii(c))) {
      return "the script template must hold only printable ASCII and line feeds";
    }
  }
  return "";
}

std::string script_problem(const std::string& script) {
  if (script.empty() || script.back() != '\n') return "the script must end with a line feed";
  for (char c : script) {
    if (c != '\n' && is_control(c)) return "the script must hold no control character";
  }
  if (std::string problem = utf8_problem(script); !problem.empty()) {
    return "the script is not valid UTF-8: " + problem;
  }
  return "";
}

}  // namespace

std::string fill_script_template(const std::string& script_template, const WrapperSettings& s,
                                 std::string* problem) {
  const std::map<std::string, std::string> values = {
      {"PROGRAM_NAME", s.program_name},
      {"TARGET_PROGRAM", s.target_program},
      {"VERSION", s.quarnel_version},
      {"SED", s.sed},
      {"NOTINST_DEPLIBS", shell_single_quoted(deplib_list(s.deplibs))},
      {"EXE_SEARCH_LIST", shell_double_quoted(posix_search_list(s.exe_dirs))},
      {"LIB_SEARCH_LIST", shell_double_quoted(posix_search_list({s.lib_dir}))},
  };
  *problem = template_problem(script_template);
  if (!problem->empty()) return "";
  std::string script;
  size_t at = 0;
  while (at < script_template.size()) {
    size_t open = script_template.find('@', at);
    size_t close = open == std::string::npos ? open : script_template.find('@', open + 1);
    std::string name =
        close == std::string::npos ? "" : script_template.substr(open + 1, close - open - 1);
    bool is_token =
        !name.empty() && name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ_") == std::string::npos;
    if (!is_token) {
      size_t end = open == std::string::npos ? script_template.size() : open + 1;
      script.append(script_template, at, end - at);
      at = end;
      continue;
    }
    auto value = values.find(name);
    if (value == values.end()) {
      *problem = "the script template names an unknown value @" + name + "@";
      return "";
    }
    script.append(script_template, at, open - at);
    script += value->second;
    at = close + 1;
  }
  *problem = script_problem(script);
  return problem->empty() ? script : "";
}
