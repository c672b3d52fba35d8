#include "make_wrapper/settings/wrapper_settings.h"

#include "make_wrapper/path_forms/utf8.h"
#include "make_wrapper/path_forms/windows_names.h"
#include "make_wrapper/settings/text_classes.h"

namespace {

// A file name of the build tree: ASCII letters, digits and . _ + -, and any character beyond
// ASCII, whose UTF-8 the caller has checked.
bool is_plain_name(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!is_name_char(c) && !is_beyond_ascii(c)) return false;
  }
  return true;
}

// A directory of a search list in its POSIX form: absolute, without control characters, and free
// of the list separators of either form and of backslashes, each of which would split it in two
// in one of the forms: a backslash is a separator in the Windows form, where the script's form
// has none.
Problem posix_directory_problem(const std::string& option, const std::string& dir) {
  if (dir.empty() || dir[0] != '/')
    return usage_error(option + " must be an absolute POSIX path: '" + dir + "'");
  if (has_control(dir)) return usage_error(option + " holds a control character");
  if (dir.find_first_of(":;") != std::string::npos) {
    return usage_error(option + " must not hold ':' or ';', which separate search-list entries: '" +
                       dir + "'");
  }
  if (dir.find('\\') != std::string::npos) {
    return usage_error(option +
                       " must not hold a backslash, which the wrapper would take for a directory "
                       "separator and the script would not: '" +
                       dir + "'");
  }
  return {};
}

// The same directory in the Windows form that the mapping gave it, which the wrapper's list
// joins with ";".
Problem windows_directory_problem(const std::string& option, const std::string& dir) {
  if (has_control(dir)) return usage_error(option + "'s Windows form holds a control character");
  if (dir.find(';') != std::string::npos) {
    return usage_error(option +
                       "'s Windows form must not hold ';', which separates search-list entries: '" +
                       dir + "'");
  }
  return {};
}

Problem directory_problem(const std::string& option, const PathForms& dir) {
  if (Problem problem = posix_directory_problem(option, dir.posix)) return problem;
  return windows_directory_problem(option, dir.windows);
}

bool ends_with_exe(const std::string& name) {
  if (name.size() < 4) return false;
  std::string ending = name.substr(name.size() - 4);
  for (char& c : ending) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return ending == ".exe";
}

// The wrapper starts the target with ".exe" at its end, put there when it has none and kept as
// it is only in lower case, while the script starts the name as given: only a name that ends in
// ".exe" is started by both, and is the file whose kind the wrapper takes.
Problem target_ending_problem(const std::string& target) {
  if (target.ends_with(".exe")) return {};
  std::string stem = ends_with_exe(target) ? target.substr(0, target.size() - 4) : target;
  return usage_error(
      "--target-program must end in .exe, which the wrapper gives the file it starts: give '" +
      stem + ".exe' for '" + target + "'");
}

// The option and value of each setting that names something of the build tree, in the order in
// which they are checked.
std::vector<std::pair<std::string, std::string>> named_settings(const WrapperSettings& s) {
  std::vector<std::pair<std::string, std::string>> named = {
      {"--program-name", s.program_name},
      {"--target-program", s.target_program},
  };
  for (const auto& [option, dirs] :
       {std::pair{"--lib-dir", std::vector{s.lib_dir}}, std::pair{"--exe-dir", s.exe_dirs}}) {
    for (const PathForms& dir : dirs) {
      named.emplace_back(option, dir.posix);
      named.emplace_back(std::string(option) + "'s Windows form", dir.windows);
    }
  }
  for (const std::string& deplib : s.deplibs) named.emplace_back("--deplib", deplib);
  named.emplace_back("--quarnel-version", s.quarnel_version);
  return named;
}

}  // namespace

Problem utf8_option_problem(const std::string& option, const std::string& value) {
  Problem problem = utf8_problem(value);
  if (problem) problem.message = option + " is not valid UTF-8: " + problem.message;
  return problem;
}

Problem settings_problem(const WrapperSettings& s) {
  for (const auto& [option, value] : named_settings(s)) {
    if (Problem problem = utf8_option_problem(option, value)) return problem;
  }
  if (!is_plain_name(s.program_name)) {
    return usage_error(
        "--program-name must be a non-empty file name of letters, digits and . _ + - (no "
        "directory separators): '" +
        s.program_name + "'");
  }
  // The wrapper adds ".exe" itself: a name that has it already would look for NAME.exe.exe.
  if (ends_with_exe(s.program_name)) {
    return usage_error("--program-name is the name without .exe: give '" +
                       s.program_name.substr(0, s.program_name.size() - 4) + "' rather than '" +
                       s.program_name + "'");
  }
  if (!is_plain_name(s.target_program)) {
    return usage_error(
        "--target-program must be a non-empty file name of letters, digits and . _ + - (no "
        "directory separators): '" +
        s.target_program + "'");
  }
  if (Problem problem = target_ending_problem(s.target_program)) return problem;
  for (const auto& [option, name] : {std::pair{"--program-name", s.program_name},
                                     std::pair{"--target-program", s.target_program}}) {
    if (Problem problem = windows_name_problem(option, name)) return problem;
  }
  if (Problem problem = directory_problem("--lib-dir", s.lib_dir)) return problem;
  for (const PathForms& dir : s.exe_dirs) {
    if (Problem problem = directory_problem("--exe-dir", dir)) return problem;
  }
  for (const std::string& deplib : s.deplibs) {
    if (deplib.empty() || has_control(deplib)) {
      return usage_error("--deplib must be a non-empty path without control characters");
    }
  }
  if (!is_plain_name(s.quarnel_version)) {
    return usage_error("--quarnel-version must be letters, digits and . _ + -: '" +
                       s.quarnel_version + "'");
  }
  // The script calls the stream editor by this path as it stands, unquoted.
  bool sed_ok = s.sed.size() > 1 && s.sed[0] == '/';
  for (char c : s.sed) sed_ok = sed_ok && (c == '/' || is_name_char(c));
  if (!sed_ok) {
    return usage_error("--sed must be an absolute path of letters, digits and . _ + - /: '" +
                       s.sed + "'");
  }
  return {};
}
