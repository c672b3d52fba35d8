// A build tree that is moved or copied takes its wrappers along: a wrapper made for such a tree
// finds the tree's directories from where it runs, not where it was made.
#pragma once

#include "settings_format/carried_values.h"

// The list to put in front of PATH, the executable list (which is tree_exe_path_value) or the
// library list (tree_lib_path_value) of values, for a wrapper in wrapper_dir, its directory with
// its final separator. The list as made for a wrapper made without a tree, and for one that runs
// from the directory it was made in (tree_wrapper_dir among its tree_values), letter case aside
// as Windows ignores it in names. Otherwise the tree's list, the same directories each followed
// by ";" with those of the tree made relative to the directory made in (".\.libs",
// "..\corvane\.libs"), each of which is put after wrapper_dir and traced; the others are kept.
// Another spelling of the directory made in ("DIR\./") counts as another directory, whose lists
// name the same directories through it. A resolved list is a fresh heap string, which lives as
// long as the run.
const char* place_tree_list(const CarriedValues& values, unsigned which, const char* wrapper_dir);
