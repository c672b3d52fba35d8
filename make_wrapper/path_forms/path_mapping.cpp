#include "make_wrapper/path_forms/path_mapping.h"

#include <algorithm>

namespace {

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_separator(char c) { return c == '/' || c == '\\'; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string with_separator(std::string path, char separator) {
  for (char& c : path) c = is_separator(c) ? separator : c;
  return path;
}

bool is_unc(const std::string& path) {
  return path.size() > 2 && is_separator(path[0]) && is_separator(path[1]) &&
         !is_separator(path[2]);
}

// A prefix without its trailing separators, so that "/" is "", "C:\" is "C:" and a prefix
// given with or without one is the same prefix.
std::string without_trailing_separators(std::string prefix) {
  while (!prefix.empty() && is_separator(prefix.back())) prefix.pop_back();
  return prefix;
}

bool same_ignoring_case(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

// Whether path begins with prefix (which has no trailing separator) at a component's end.
bool starts_with_component(const std::string& path, const std::string& prefix, bool any_case) {
  if (path.size() < prefix.size()) return false;
  std::string head = path.substr(0, prefix.size());
  if (any_case ? !same_ignoring_case(head, prefix) : head != prefix) return false;
  return path.size() == prefix.size() || is_separator(path[prefix.size()]);
}

// The pair whose prefix on one side is the longest that path starts with; null when none is.
const PathPair* longest_match(const PathMapping& mapping, const std::string& path,
                              bool from_windows) {
  const PathPair* best = nullptr;
  size_t best_length = 0;
  for (const PathPair& pair : mapping.pairs) {
    std::string prefix =
        without_trailing_separators(from_windows ? windows_normal(pair.windows) : pair.posix);
    if (!starts_with_component(path, prefix, from_windows)) continue;
    if (best == nullptr || prefix.size() > best_length) {
      best = &pair;
      best_length = prefix.size();
    }
  }
  return best;
}

// The pairs of the drive letters, each at root followed by its letter: /c, /cygdrive/c.
std::vector<PathPair> drive_pairs(const std::string& root) {
  std::vector<PathPair> pairs;
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    std::string drive = std::string(1, upper(letter)) + ":\\";
    pairs.push_back({root + letter, drive});
    pairs.push_back({root + upper(letter), drive});
  }
  return pairs;
}

std::string drive_problem(const std::string& drive) {
  return "--drive must be a drive letter and ':': '" + drive + "'";
}

bool is_drive(const std::string& drive) {
  return drive.size() >= 2 && is_letter(drive[0]) && drive[1] == ':' &&
         without_trailing_separators(drive).size() == 2;
}

// A --path-map value split at the first "=" that has an absolute POSIX path before it and an
// absolute Windows path after it; false when there is none.
bool split_path_map(const std::string& value, PathPair* pair) {
  for (size_t at = value.find('='); at != std::string::npos; at = value.find('=', at + 1)) {
    std::string posix = value.substr(0, at);
    std::string windows = value.substr(at + 1);
    if (is_absolute_posix(posix) && is_absolute_windows(windows)) {
      *pair = {posix, windows};
      return true;
    }
  }
  return false;
}

}  // namespace

bool is_absolute_posix(const std::string& path) { return !path.empty() && path[0] == '/'; }

bool is_absolute_windows(const std::string& path) {
  return (path.size() >= 3 && is_letter(path[0]) && path[1] == ':' && is_separator(path[2])) ||
         is_unc(path);
}

std::string windows_normal(const std::string& path) {
  std::string normal = with_separator(path, '\\');
  if (normal.size() >= 2 && normal[1] == ':') normal[0] = upper(normal[0]);
  return normal;
}

namespace {

// An absolute POSIX path without "." and ".." components and doubled separators, read as POSIX
// reads it whatever system make-wrapper runs on: a Windows program under Wine reads the drives.
std::string posix_normal(const std::string& path) {
  std::vector<std::string> kept;
  size_t at = 0;
  while (at <= path.size()) {
    size_t end = std::min(path.find('/', at), path.size());
    std::string component = path.substr(at, end - at);
    at = end + 1;
    if (component.empty() || component == ".") continue;
    if (component != "..") {
      kept.push_back(component);
    } else if (!kept.empty()) {
      kept.pop_back();
    }
  }
  std::string normal;
  for (const std::string& component : kept) normal += "/" + component;
  return normal.empty() ? "/" : normal;
}

}  // namespace

PathMapping wine_mapping(const std::string& dosdevices, const std::vector<DriveLink>& links) {
  PathMapping mapping;
  for (const DriveLink& link : links) {
    // Wine looks a drive up by its name in lower case: a link named "D:" is none of its drives.
    if (link.name.size() != 2 || link.name[0] < 'a' || link.name[0] > 'z' || link.name[1] != ':') {
      continue;
    }
    std::string target = link.target;
    if (!is_absolute_posix(target)) target = dosdevices + "/" + target;
    mapping.pairs.push_back({posix_normal(target), std::string(1, upper(link.name[0])) + ":\\"});
  }
  if (mapping.pairs.empty()) mapping.pairs.push_back({"/", "Z:\\"});
  return mapping;
}

PathMapping msys2_mapping(const std::string& root) {
  PathMapping mapping{drive_pairs("/"), true};
  mapping.pairs.push_back({"/", root});
  return mapping;
}

PathMapping cygwin_mapping(const std::string& root) {
  PathMapping mapping{drive_pairs("/cygdrive/"), true};
  mapping.pairs.push_back({"/", root});
  return mapping;
}

Problem user_mapping(const std::vector<std::string>& path_maps, const std::string& drive,
                     PathMapping* mapping) {
  mapping->pairs.clear();
  if (!drive.empty()) {
    if (!is_drive(drive)) return usage_error(drive_problem(drive));
    mapping->pairs.push_back({"/", drive.substr(0, 2) + "\\"});
  }
  for (const std::string& value : path_maps) {
    PathPair pair;
    if (!split_path_map(value, &pair)) {
      return usage_error(
          "--path-map must be an absolute POSIX path, '=' and an absolute Windows path: '" + value +
          "'");
    }
    mapping->pairs.push_back(pair);
  }
  return {};
}

bool windows_form_of(const PathMapping& mapping, const std::string& posix, std::string* windows,
                     std::string* problem) {
  if (!is_absolute_posix(posix)) {
    *problem = "not an absolute POSIX path: '" + posix + "'";
    return false;
  }
  if (mapping.unc_as_double_slash && is_unc(posix)) {
    *windows = with_separator(posix, '\\');
    return true;
  }
  const PathPair* pair = longest_match(mapping, posix, false);
  if (pair == nullptr) {
    *problem = "no path mapping gives a Windows form to '" + posix + "'";
    return false;
  }
  std::string rest = posix.substr(without_trailing_separators(pair->posix).size());
  *windows =
      without_trailing_separators(windows_normal(pair->windows)) + with_separator(rest, '\\');
  // A drive's root keeps its separator: "C:" alone is the drive's current directory.
  if (windows->size() == 2) *windows += '\\';
  return true;
}

bool posix_form_of(const PathMapping& mapping, const std::string& windows, std::string* posix,
                   std::string* problem) {
  if (!is_absolute_windows(windows)) {
    *problem = "not an absolute Windows path: '" + windows + "'";
    return false;
  }
  std::string normal = windows_normal(windows);
  const PathPair* pair = longest_match(mapping, normal, true);
  if (pair == nullptr && mapping.unc_as_double_slash && is_unc(normal)) {
    *posix = with_separator(normal, '/');
    return true;
  }
  if (pair == nullptr) {
    *problem = "no path mapping gives a POSIX form to '" + windows + "'";
    return false;
  }
  std::string rest =
      normal.substr(without_trailing_separators(windows_normal(pair->windows)).size());
  std::string form = without_trailing_separators(pair->posix) + with_separator(rest, '/');
  *posix = form.empty() ? std::string(1, '/') : form;
  return true;
}
