// make-wrapper's command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "make_wrapper/architecture.h"
#include "make_wrapper/path_forms/host_forms.h"
#include "make_wrapper/problem.h"
#include "make_wrapper/settings/subsystem.h"
#include "make_wrapper/settings/wrapper_settings.h"

enum class Action {
  make,         // make the wrapper
  help,         // --help
  version,      // --version
  script_only,  // write only the script the wrapper would carry: the test build's switch
};

// The architecture a wrapper is made for unless --arch says another.
inline constexpr Arch default_arch = Arch::i686;

struct Request {
  Action action = Action::make;
  WrapperSettings settings;
  // As --arch names it, not yet an Arch: which names a run takes is for the tool that reads the
  // command line to say (the installed tool or its test build), once the whole line is read.
  std::string arch = arch_name(default_arch);
  std::string cxx;                     // the compiler given by --cxx; empty when none is
  bool compile = false;                // --compile: compile and link rather than stamp
  std::optional<Subsystem> subsystem;  // as --subsystem gives it; nullopt when not given
  std::string output;                  // in this host's form, whichever form it was given in
  std::string output_given;            // as given, for the messages both hosts' tools word alike
  FormSource path_forms;               // where the other form of each path comes from
  std::optional<PathForms> tree_root;  // --tree-root, the top of a tree that may move
};

// Reads the arguments after the program's name into *request, with the settings' defaults filled
// in and each directory in both forms, the other form from the source that --path-map, --drive
// and host choose. None when they make a request, otherwise a usage error that says what is wrong
// with them, naming the argument.
Problem parse_command_line(const std::vector<std::string>& args, const HostFacts& host,
                           Request* request);

// The text of --help; offered lists the architectures offered to users, the default marked, and
// carried those this installation has the common code for.
std::string usage_text(const std::string& offered, const std::string& carried);
