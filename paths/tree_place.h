// A build tree that is moved or copied takes its wrappers along: a wrapper made for such a tree
// finds the tree's directories from where it runs, not where it was made.
#pragma once

// The directory list to put in front of PATH for a wrapper in wrapper_dir, its directory with
// its final separator: list itself when tree_list is null (a wrapper made without a tree) or
// wrapper_dir is made_dir, the full directory the wrapper was made in, letter case aside as
// Windows ignores it in names. Otherwise tree_list, the same directories each followed by ";"
// with those of the tree made relative to made_dir (".\.libs", "..\corvane\.libs"), each of which
// is put after wrapper_dir and traced; the others are kept. Another spelling of made_dir
// ("DIR\./") counts as another directory, whose lists name the same directories through it. A
// resolved list is a fresh heap string, which lives as long as the run.
const char* place_tree_list(const char* list, const char* tree_list, const char* wrapper_dir,
                            const char* made_dir);
