/*
 * Joins the directories in the order given, a separator after each, the last included, so that
 * another list can follow directly.
 */
#include "make_wrapper/emitted/search_lists.h"

std::string windows_search_list(const std::vector<PathForms>& dirs) {
  std::string list;
  for (const PathForms& dir : dirs) list += dir.windows + ";";
  return list;
}

std::string posix_search_list(const std::vector<PathForms>& dirs) {
  std::string list;
  for (const PathForms& dir : dirs) list += dir.posix + ":";
  return list;
}

std::string windows_tree_list(const std::vector<PathForms>& dirs,
                              const std::vector<std::optional<TreePlace>>& places) {
  std::string list;
  // places is indexed as dirs is, so it needs an entry for each directory.
  for (size_t i = 0; i < dirs.size(); ++i) {
    list += (places[i] ? windows_tree_path(*places[i]) : dirs[i].windows) + ";";
  }
  return list;
}
