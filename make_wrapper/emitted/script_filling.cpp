#include "make_wrapper/emitted/script_filling.h"

#include "make_wrapper/emitted/script_packing.h"
#include "make_wrapper/emitted/search_lists.h"
#include "make_wrapper/path_forms/utf8.h"
#include "make_wrapper/settings/text_classes.h"
#include "script/wrapper_script_text.h"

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

// A directory of the tree as the script finds it from its own directory, the way it finds
// thisdir: "${thisdir%/*}/corvane/.libs" takes one component off, and the tail stands quoted.
std::string script_tree_path(const TreePlace& place) {
  std::string path = "${thisdir";
  if (place.posix_ups != 0) path += "%";
  for (unsigned i = 0; i < place.posix_ups; ++i) path += "/*";
  path += "}";
  if (!place.posix_tail.empty()) path += "/" + shell_double_quoted(place.posix_tail);
  return path;
}

// A search list between the script's double quotes, each directory followed by ":": those of a
// tree that may move found from the script's place (places empty for any other wrapper).
std::string script_search_list(const std::vector<PathForms>& dirs,
                               const std::vector<std::optional<TreePlace>>& places) {
  if (places.empty()) return shell_double_quoted(posix_search_list(dirs));
  std::string list;
  for (size_t i = 0; i < dirs.size(); ++i) {
    list += (places[i] ? script_tree_path(*places[i]) : shell_double_quoted(dirs[i].posix)) + ":";
  }
  return list;
}

std::string deplib_list(const std::vector<std::string>& deplibs) {
  std::string list;
  for (const std::string& deplib : deplibs) list += " " + deplib;
  return list;
}

Problem script_problem(const std::string& script) {
  if (script.empty() || script.back() != '\n') {
    return failure("the script must end with a line feed");
  }
  for (char c : script) {
    if (c != '\n' && is_control(c)) return failure("the script must hold no control character");
  }
  if (std::string problem = utf8_problem(script); !problem.empty()) {
    return failure("the script is not valid UTF-8: " + problem);
  }
  return {};
}

}  // namespace

std::vector<std::string> script_values(const WrapperSettings& s) {
  std::vector<std::string> values(script_value_count);
  values[script_program_name] = s.program_name;
  values[script_target_program] = s.target_program;
  values[script_version] = s.quarnel_version;
  values[script_sed] = s.sed;
  values[script_notinst_deplibs] = shell_single_quoted(deplib_list(s.deplibs));
  bool in_tree = !s.tree_wrapper_dir.empty();
  values[script_exe_search_list] = script_search_list(
      s.exe_dirs, in_tree ? s.exe_places : std::vector<std::optional<TreePlace>>{});
  values[script_lib_search_list] = script_search_list(
      {s.lib_dir}, in_tree ? std::vector{s.lib_place} : std::vector<std::optional<TreePlace>>{});
  return values;
}

Problem fill_script_template(const std::string& script_template, const WrapperSettings& s,
                             std::string* filled) {
  std::string text;
  if (Problem problem = marked_script_text(script_template, &text)) return problem;
  const std::vector<std::string> values = script_values(s);
  std::string script;
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (byte >= script_value_mark(script_program_name) && byte <= script_value_count) {
      script += values[byte - 1];
    } else {
      script += c;
    }
  }
  if (Problem problem = script_problem(script)) return problem;
  *filled = script;
  return {};
}
