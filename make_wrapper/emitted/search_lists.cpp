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
