// A build tree that may move (--tree-root): each directory of the search lists that lies in the
// tree, named from the wrapper's own directory, so that a wrapper and its script find it from
// wherever the tree lies.
#pragma once

#include <optional>
#include <string>

#include "make_wrapper/path_forms/path_forms.h"
#include "make_wrapper/problem.h"

// A directory of the tree from the wrapper's directory, in each form: so many components up,
// then the tail below the component they reach ("corvane/.libs"; empty for that one itself).
struct TreePlace {
  unsigned windows_ups = 0;
  std::string windows_tail;  // "\" between components
  unsigned posix_ups = 0;
  std::string posix_tail;  // "/" between components
};

// Where dir lies from wrapper_dir, in both forms, when wrapper_root holds wrapper_dir and dir_root
// holds dir: two spellings of the tree's top (as given, and with its links resolved) or one;
// nothing when either lies outside its root in either form. Whole components count: /b/srcb is
// not in /b/src.
std::optional<TreePlace> tree_place(const PathForms& wrapper_root, const PathForms& wrapper_dir,
                                    const PathForms& dir_root, const PathForms& dir);

// Whether path lies in the tree at root (root itself included), both in one form.
bool lies_in_tree(const std::string& root, const std::string& path);

// None when path names no "." or ".." component, which the tree's places would read as
// directories; otherwise a usage error that names option and path.
Problem tree_component_problem(const std::string& option, const std::string& path);

// The place in the Windows form the wrapper carries: ".\.libs", "..\corvane\.libs", ".\".
std::string windows_tree_path(const TreePlace& place);
