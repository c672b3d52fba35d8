#include "make_wrapper/emitted/script_filling.h"

#include <algorithm>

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
  if (Problem problem = utf8_problem(script)) {
    return failure("the script is not valid UTF-8: " + problem.message);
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

namespace {

// The template with its marks, or why it cannot be marked.
struct MarkedTemplate {
  std::string text;  // empty when it cannot be marked
  Problem problem;
};

// The template marked, once a run: the wrappers of one run share it.
const MarkedTemplate& marked_once(const std::string& script_template) {
  static std::string marked_from;
  static MarkedTemplate marked;
  if (marked_from.empty() || marked_from != script_template) {
    marked.text.clear();
    marked.problem = marked_script_text(script_template, &marked.text);
    marked_from = script_template;
  }
  return marked;
}

}  // namespace

Problem fill_script_template(const std::string& script_template, const WrapperSettings& s,
                             std::string* filled) {
  const MarkedTemplate& marked = marked_once(script_template);
  if (marked.problem) return marked.problem;
  const std::string& text = marked.text;
  const std::vector<std::string> values = script_values(s);
  std::string script;
  script.reserve(text.size() + 4096);
  // The fixed text between two marks as one piece, each mark's value in its place.
  size_t piece = 0;
  for (size_t at = 0; at < text.size(); ++at) {
    auto byte = static_cast<unsigned char>(text[at]);
    if (byte < script_value_mark(script_program_name) || byte > script_value_count) continue;
    script.append(text, piece, at - piece);
    script += values[byte - 1];
    piece = at + 1;
  }
  script.append(text, piece, std::string::npos);
  if (Problem problem = script_problem(script)) return problem;
  *filled = script;
  return {};
}

Problem filled_script_problem(const std::string& script_template, const WrapperSettings& settings) {
  const MarkedTemplate& marked = marked_once(script_template);
  if (marked.problem) return marked.problem;
  const std::string& text = marked.text;
  // The fixed text is printable ASCII and line feeds (the marking checks it): a script that ends
  // with it is whole exactly when each value is, on its own. Filled only to say what is wrong.
  bool whole = !text.empty() && text.back() == '\n';
  for (const std::string& value : script_values(settings)) {
    whole = whole && !utf8_problem(value) && std::none_of(value.begin(), value.end(), [](char c) {
              return c != '\n' && is_control(c);
            });
  }
  std::string script;
  return whole ? Problem{} : fill_script_template(script_template, settings, &script);
}
