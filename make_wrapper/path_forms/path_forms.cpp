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
  if (to_windows && source.wine_calls && !tool_host::wine_windows_name(path, &by_wine) &&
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

// The usage error of a path whose other form, Windows or POSIX, the source does not give.
Problem no_form(const FormSource& source, bool windows, const Problem& why) {
  return usage_error("has no " + std::string(windows ? "Windows" : "POSIX") +
                     " form: " + why.message + " (by " + source.origin +
                     "; --path-map POSIX=WINDOWS gives one)");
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
    return no_form(source, given_posix, why);
  }
  if (!given_posix) *native = tool_host::spelled_as_windows_finds(*native);
  return {};
}

// The longest leading part of the POSIX path posix, in whole components, that the host finds as
// spelled; "/" at the least.
std::string leading_part_as_spelled(const std::string& posix) {
  std::string part = posix;
  while (part.size() > 1 && tool_host::posix_missing_as_spelled(part)) {
    size_t cut = part.find_last_of('/', part.size() - 2);
    part = part.substr(0, cut == 0 ? 1 : cut);
  }
  return part;
}

// posix with rest after it, "." left out and ".." taking the component before it away, as the
// host takes what is not there.
std::string posix_joined(std::string posix, const std::string& rest) {
  for (size_t at = 0; at <= rest.size();) {
    size_t end = std::min(rest.find('/', at), rest.size());
    std::string component = rest.substr(at, end - at);
    at = end + 1;
    if (component.empty() || component == ".") continue;
    if (component != "..") {
      posix += (posix.ends_with('/') ? "" : "/") + component;
    } else if (posix.size() > 1) {
      size_t cut = posix.find_last_of('/');
      posix.erase(cut == 0 ? 1 : cut);
    }
  }
  return posix;
}

// Both forms come from one resolution, on this host, of the path given: "..", "." and the
// spelling on disk as this system takes them, so that the two forms cannot name two directories.
Problem found_forms(const FormSource& source, const std::string& path, PathForms* forms) {
  // "//server/share" is a POSIX path too: on the systems that read it as UNC, the mapping says so.
  bool given_posix = is_absolute_posix(path);
  if (!given_posix && !is_absolute_windows(path)) {
    return usage_error("must be an absolute path, in POSIX or Windows form: '" + path + "'");
  }
  // A POSIX path given under Wine, where it names the host's own files, is taken as spelled, as
  // the host takes it, where the host says that it is not there so (Wine's file calls would
  // find it in another case): its part that is there resolved, and the rest kept, as it stands,
  // in both forms. So the script names what was given, and a missing library directory is
  // warned of, as on Linux.
  if (given_posix && source.wine_calls && !path.starts_with("//")) {
    std::string lead = leading_part_as_spelled(path);
    if (lead != path) {
      PathForms led;
      if (Problem problem = forms_of(source, lead, &led)) return problem;
      std::string posix = posix_joined(led.posix, path.substr(lead.size()));
      if (path.ends_with('/') && !posix.ends_with('/')) posix += '/';
      std::string windows;
      if (Problem why = other_form(source, posix, true, &windows)) {
        return no_form(source, true, why);
      }
      *forms = {posix, windows_normal(windows), true};
      return {};
    }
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
    return no_form(source, !windows_host, why);
  }
  *forms = windows_host ? PathForms{other, resolved} : PathForms{resolved, other};
  return {};
}

// Everything of the source that its answers depend on.
std::string key_of(const FormSource& source) {
  std::string key = source.origin + '\n' + source.cygpath + '\n' +
                    (source.wine_calls ? "wine" : "") + '\n' +
                    (source.mapping.unc_as_double_slash ? "unc" : "") + '\n';
  for (const PathPair& pair : source.mapping.pairs) key += pair.posix + '\n' + pair.windows + '\n';
  return key;
}

}  // namespace

Problem forms_of(const FormSource& source, const std::string& path, PathForms* forms) {
  if (source.memo == nullptr) return found_forms(source, path, forms);
  auto [at, added] = source.memo->answers.try_emplace(key_of(source) + '\n' + path);
  auto& [problem, found] = at->second;
  if (added) problem = found_forms(source, path, &found);
  if (!problem) *forms = found;
  return problem;
}
