// The two forms of a search list that every wrapper carries: the Windows form, which the wrapper
// puts in front of PATH, and the POSIX form of the script it carries. Both are read from the same
// directories, so they name the same ones in the same order.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "make_wrapper/path_forms/path_forms.h"
#include "make_wrapper/settings/tree_places.h"

// Each directory in Windows form, each followed by ";".
std::string windows_search_list(const std::vector<PathForms>& dirs);

// Each directory in POSIX form, each followed by ":".
std::string posix_search_list(const std::vector<PathForms>& dirs);

// The Windows form of the list for a wrapper of a tree that may move: each directory of the tree
// where places says (windows_tree_path), the others as the Windows list has them.
std::string windows_tree_list(const std::vector<PathForms>& dirs,
                              const std::vector<std::optional<TreePlace>>& places);
