// The wrappers of one run: a command line may hold several wrappers' options, one after the
// other with --next between them, and take arguments from files, one a line, so that a build
// tool can hand over any number of wrappers in one run whatever the system's limit on a command
// line.
#pragma once

#include <string>
#include <vector>

#include "make_wrapper/problem.h"

// The separator between two wrappers' options.
inline constexpr char next_wrapper_option[] = "--next";

// args with each "--arguments-file FILE" and "--arguments-file=FILE" replaced by the arguments
// FILE holds, one a line: every line is one argument as it stands, blanks and quotes included,
// with no carriage return at its end; a line feed ends the last. A usage error for a file that
// cannot be read, or one that names another. Nothing of the rest is read.
Problem expand_argument_files(const std::vector<std::string>& args,
                              std::vector<std::string>* expanded);

// The options of each wrapper: args split at every --next, which an empty list on either side
// of it does not make a wrapper of. One list, args itself, when there is no --next.
std::vector<std::vector<std::string>> wrappers_of(const std::vector<std::string>& args);
