/*
 * Fills the script template for one wrapper: script_values prepares the values, quoting those that
 * land inside shell quotes, and fill_script_template copies the template, putting a value in place
 * of each @NAME@. The template is checked before the filling and the finished script after it,
 * because the values may bring in bytes that the template itself must not hold. A failure leaves
 * its message in *problem and gives an empty script.
 */
#include "generator/script_filling.h"

#include "generator/search_lists.h"
#include "generator/text_classes.h"
#include "generator/utf8.h"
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
      // A single quote cannot be escaped inside single quotes, so the text closes them, adds an
      // escaped quote and opens them again: it's becomes it'\''s.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted;
}

std::string deplib_list(const std::vector<std::string>& deplibs) {
  std::string list;
  // The blank goes before each entry, so a list that is not empty starts with one.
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
  // Tested first because back() must not be called on an empty string.
  if (script.empty() || script.back() != '\n') return "the script must end with a line feed";
  for (char c : script) {
    if (c != '\n' && is_control(c)) return "the script must hold no control character";
  }
  if (std::string problem = utf8_problem(script); !problem.empty()) {
    return "the script is not valid UTF-8: " + problem;
  }
  return "";
}

// The name that stands for each value in the template, as @NAME@, in ScriptValue's order; the
// wrapper's fixed text marks them by the same names (QN_SCRIPT_VALUE_NAME).
const char* const script_value_names[script_value_count] = {
    "PROGRAM_NAME",    "TARGET_PROGRAM",  "VERSION",         "SED",
    "NOTINST_DEPLIBS", "EXE_SEARCH_LIST", "LIB_SEARCH_LIST",
};

// Gives nullptr for a name not in the table, which the caller reports as an unknown value. The
// result points into values, which must outlive it.
const std::string* value_named(const std::vector<std::string>& values, const std::string& name) {
  for (int i = 0; i < script_value_count; ++i) {
    if (name == script_value_names[i]) return &values[i];
  }
  return nullptr;
}

}  // namespace

std::vector<std::string> script_values(const WrapperSettings& s) {
  // Sized up front, since each value is then stored by its ScriptValue index, the same index
  // value_named uses for the names.
  std::vector<std::string> values(script_value_count);
  values[script_program_name] = s.program_name;
  values[script_target_program] = s.target_program;
  values[script_version] = s.quarnel_version;
  values[script_sed] = s.sed;
  // The list is joined first and quoted as a whole, because the template has one pair of quotes
  // around all of it.
  values[script_notinst_deplibs] = shell_single_quoted(deplib_list(s.deplibs));
  values[script_exe_search_list] = shell_double_quoted(posix_search_list(s.exe_dirs));
  values[script_lib_search_list] = shell_double_quoted(posix_search_list({s.lib_dir}));
  return values;
}

std::string fill_script_template(const std::string& script_template, const WrapperSettings& s,
                                 std::string* problem) {
  const std::vector<std::string> values = script_values(s);
  *problem = template_problem(script_template);
  if (!problem->empty()) return "";
  std::string script;
  size_t at = 0;
  while (at < script_template.size()) {
    size_t open = script_template.find('@', at);
    // When no "@" is left, open is npos and is passed on, which avoids a search from npos + 1,
    // that is, from 0.
    size_t close = open == std::string::npos ? open : script_template.find('@', open + 1);
    std::string name =
        close == std::string::npos ? "" : script_template.substr(open + 1, close - open - 1);
    bool is_token =
        !name.empty() && name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ_") == std::string::npos;
    if (!is_token) {
      // Copies only up to and including the first "@", because the second may open a real name. In
      // "a@b @SED@" the first step copies "a@", and the next finds @SED@ and fills it in.
      size_t end = open == std::string::npos ? script_template.size() : open + 1;
      script.append(script_template, at, end - at);
      at = end;
      continue;
    }
    const std::string* value = value_named(values, name);
    if (value == nullptr) {
      *problem = "the script template names an unknown value @" + name + "@";
      return "";
    }
    // The scan goes on behind the closing "@" in the template, so a value is never searched: a
    // directory named @SED@ stays as it is.
    script.append(script_template, at, open - at);
    script += *value;
    at = close + 1;
  }
  *problem = script_problem(script);
  return problem->empty() ? script : "";
}
