// Running the tools and the stamped programs of the stamp tests from the build machine.
#pragma once

#include <string>
#include <vector>

struct CommandResult {
  int status;
  std::string out;  // standard output, and standard error too when it was asked for
};

// Runs words as a command and waits for it, with its standard output, and its standard error
// with it when with_errors is set.
CommandResult run(const std::vector<std::string>& words, bool with_errors = false);

// Runs the Windows program args[0] with the rest of args under the tests' own Wine prefix.
CommandResult under_wine(const std::vector<std::string>& args, bool with_errors = false);

// A file of the build machine as a Windows program names it on Wine's default drive.
std::string windows_path(std::string path);
