/*
 * Builds each list by plain appending: the separator follows every directory, the last one too,
 * and an empty list of directories gives an empty string.
 */
#include "generator/search_lists.h"

std::string windows_form(const std::string& path, const std::string& drive) {
  std::string form = drive;
  for (char c : path) form += c == '/' ? '\\' : c;
  return form;
}

std::string windows_search_list(const std::vector<std::string>& dirs, const std::string& drive) {
  std::string list;
  for (const std::string& dir : dirs) list += windows_form(dir, drive) + ";";
  return list;
}

std::string posix_search_list(const std::vector<std::string>& dirs) {
  std::string list;
  for (const std::string& dir : dirs) list += dir + ":";
  return list;
}
