#include "make_wrapper/settings/tree_places.h"

#include <vector>

namespace {

// The components of path, split at its separators (either, for a Windows form), runs and ends
// of them ignored: "Z:\b\x" gives "Z:", "b", "x"; "/b/x/" gives "b", "x".
std::vector<std::string> components_of(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path + "/") {
    if (c != '/' && c != '\\') {
      part += c;
    } else if (!part.empty()) {
      parts.push_back(part);
      part.clear();
    }
  }
  return parts;
}

bool begins_with(const std::vector<std::string>& parts, const std::vector<std::string>& head) {
  if (parts.size() < head.size()) return false;
  for (size_t i = 0; i < head.size(); ++i) {
    if (parts[i] != head[i]) return false;
  }
  return true;
}

// The components of path below root, which holds it; false when root does not.
bool components_below(const std::string& root, const std::string& path,
                      std::vector<std::string>* below) {
  std::vector<std::string> tree = components_of(root);
  std::vector<std::string> parts = components_of(path);
  // A UNC path and a drive's differ in their lead, which the components drop.
  bool unc = root.starts_with("\\\\") || root.starts_with("//");
  if (unc != (path.starts_with("\\\\") || path.starts_with("//"))) return false;
  if (!begins_with(parts, tree)) return false;
  below->assign(parts.begin() + static_cast<long>(tree.size()), parts.end());
  return true;
}

// dir from wrapper_dir in one form: the components up, then the tail.
bool place_in_form(const std::string& wrapper_root, const std::string& wrapper_dir,
                   const std::string& dir_root, const std::string& dir, char separator,
                   unsigned* ups, std::string* tail) {
  std::vector<std::string> from, to;
  if (!components_below(wrapper_root, wrapper_dir, &from) ||
      !components_below(dir_root, dir, &to)) {
    return false;
  }
  size_t common = 0;
  while (common < from.size() && common < to.size() && from[common] == to[common]) ++common;
  *ups = static_cast<unsigned>(from.size() - common);
  tail->clear();
  for (size_t i = common; i < to.size(); ++i) {
    if (!tail->empty()) *tail += separator;
    *tail += to[i];
  }
  return true;
}

}  // namespace

std::optional<TreePlace> tree_place(const PathForms& wrapper_root, const PathForms& wrapper_dir,
                                    const PathForms& dir_root, const PathForms& dir) {
  TreePlace place;
  if (!place_in_form(wrapper_root.windows, wrapper_dir.windows, dir_root.windows, dir.windows, '\\',
                     &place.windows_ups, &place.windows_tail) ||
      !place_in_form(wrapper_root.posix, wrapper_dir.posix, dir_root.posix, dir.posix, '/',
                     &place.posix_ups, &place.posix_tail)) {
    return std::nullopt;
  }
  return place;
}

bool lies_in_tree(const std::string& root, const std::string& path) {
  std::vector<std::string> below;
  return !root.empty() && components_below(root, path, &below);
}

Problem tree_component_problem(const std::string& option, const std::string& path) {
  for (const std::string& part : components_of(path)) {
    if (part == "." || part == "..") {
      return usage_error(option + " must name no '.' or '..' component in a tree that may move: '" +
                         path + "'");
    }
  }
  return {};
}

std::string windows_tree_path(const TreePlace& place) {
  std::string path = place.windows_ups == 0 ? ".\\" : "";
  for (unsigned i = 0; i < place.windows_ups; ++i) path += "..\\";
  return path + place.windows_tail;
}
