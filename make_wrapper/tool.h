// make-wrapper but its main: one run, from the command line to the exit status. The installed
// tool and the project's test build of it differ only in the architectures they take and in the
// switches the test build reads before it hands the rest over.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "make_wrapper/architecture.h"
#include "make_wrapper/command_line/options.h"

// Runs the request, the command line read, for one of archs; the exit status, after what the run
// has to say.
int run_request(const Request& request, std::span<const Arch> archs);

// Reads args, the arguments after the program's name, and runs what they ask for with archs:
// one wrapper, or several with --next between their options (argument_lists.h), each asking
// for its script alone with script_only (the test build's switch).
int run_make_wrapper(const std::vector<std::string>& args, std::span<const Arch> archs,
                     bool script_only = false);
