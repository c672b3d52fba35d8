#include "make_wrapper/path_forms/path_forms.h"

#include "make_wrapper/path_forms/cygpath_query.h"
#include "make_wrapper/system/tool_host.h"

namespace {

Problem other_form(const FormSource& source, const std::string& path, bool to_windows,
                   std::string* other) {
  if (!source.cygpath.empty()) return ask_cygpath(source.cygpath, path, to_windows, other);
  // Wine's own answer, by what the path names, where it falls on a drive whose POSIX form the
  // mapping knows, so that the way back names the directory as the way there did.
  std::string by_wine, back;
  if (to_windows && source.wine_calls && tool_host::wine_windows_name(path, &by_wine) &&
      !posix_form_of(source.mapping, by_wine, &back)) {
    *other = by_wine;
    return {};
  }
  return to_windows ? windows_form_of(source.mapping, path, other)
                    : posix_form_of(source.mapping, path, other);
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

namespace {

bool ends_in_separator(const std::string& path) {
  return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

// The form of path that this host's files take, path given in either: the other form's mapped,
// and on a POSIX host spelled as Windows finds its components, without regard to case.
Problem native_of(const FormSource& source, const std::string& path, bool given_posix,
                  std::string* native) {
  if (given_posix != tool_host::native_paths_are_windows) {
    *native = given_posix ? path : windows_normal(path);
    return {};
  }
  if (Problem why =
          other_form(source, given_posix ? path : windows_normal(path), given_posix, native)) {
    return usage_error("has no " + std::string(given_posix ? "Windows" : "POSIX") +
                       " form: " + why.message + " (by " + source.origin +
                       "; --path-map POSIX=WINDOWS gives one)");
  }
  if (!given_posix) *native = tool_host::spelled_as_windows_finds(*native);
  return {};
}

}  // namespace

// Both forms come from one resolution, on this host, of the path given: "..", "." and the
// spelling on disk as this system takes them, so that the two forms cannot name two directories.
Problem forms_of(const FormSource& source, const std::string& path, PathForms* forms) {
  // "//server/share" is a POSIX path too: on the systems that read it as UNC, the mapping says so.
  bool given_posix = is_absolute_posix(path);
  if (!given_posix && !is_absolute_windows(path)) {
    return usage_error("must be an absolute path, in POSIX or Windows form: '" + path + "'");
  }
  std::string native;
  if (Problem problem = native_of(source, path, given_posix, &native)) return problem;
  std::string resolved;
  if (std::error_code error = tool_host::resolved_path(native, &resolved)) {
    return failure("cannot be resolved: '" + native + "'", error);
  }
  if (tool_host::native_paths_are_windows) resolved = windows_normal(resolved);
  // A trailing separator is kept, as given.
  if (ends_in_separator(native) && !ends_in_separator(resolved)) {
    resolved += tool_host::path_separators[0];
  }
  bool windows_host = tool_host::native_paths_are_windows;
  std::string other;
  if (Problem why = other_form(source, resolved, !windows_host, &other)) {
    return usage_error("has no " + std::string(windows_host ? "POSIX" : "Windows") +
                       " form: " + why.message + " (by " + source.origin +
                       "; --path-map POSIX=WINDOWS gives one)");
  }
  *forms = windows_host ? PathForms{other, resolved} : PathForms{resolved, other};
  return {};
}
