#include "make_wrapper/path_forms/path_forms.h"

#include "make_wrapper/path_forms/cygpath_query.h"
#include "make_wrapper/system/tool_host.h"

namespace {

bool other_form(const FormSource& source, const std::string& path, bool to_windows,
                std::string* other, std::string* problem) {
  if (!source.cygpath.empty()) return ask_cygpath(source.cygpath, path, to_windows, other, problem);
  return to_windows ? windows_form_of(source.mapping, path, other, problem)
                    : posix_form_of(source.mapping, path, other, problem);
}

}  // namespace

const std::string& native_form(const PathForms& forms) {
  return tool_host::native_paths_are_windows ? forms.windows : forms.posix;
}

bool is_foreign_absolute(const std::string& path) {
  if (tool_host::native_paths_are_windows) {
    return is_absolute_posix(path) && !is_absolute_windows(path);
  }
  return is_absolute_windows(path) && !is_absolute_posix(path);
}

bool forms_of(const FormSource& source, const std::string& path, PathForms* forms,
              std::string* problem) {
  // "//server/share" is a POSIX path too: on the systems that read it as UNC, the mapping says so.
  bool given_posix = is_absolute_posix(path);
  if (!given_posix && !is_absolute_windows(path)) {
    *problem = "must be an absolute path, in POSIX or Windows form: '" + path + "'";
    return false;
  }
  PathForms found;
  std::string other, why;
  if (!other_form(source, given_posix ? path : windows_normal(path), given_posix, &other, &why)) {
    *problem = "has no " + std::string(given_posix ? "Windows" : "POSIX") + " form: " + why +
               " (by " + source.origin + "; --path-map POSIX=WINDOWS gives one)";
    return false;
  }
  found.posix = given_posix ? path : other;
  found.windows = given_posix ? other : windows_normal(path);
  *forms = found;
  return true;
}
