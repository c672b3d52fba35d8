/*
 * Turns a list of words into one shell command line, runs it through popen and returns its exit
 * status with its whole output. Wine runs go the same way, with the Wine command put in front, so
 * quoting and status rules hold for both.
 */
#include "tests/stamp/stamp_commands.h"

#include <stdio.h>
#include <sys/wait.h>

namespace {

std::string quoted(const std::string& word) {
  std::string text = "'";
  // A single quote closes the quoting, adds an escaped quote and reopens it: a'b becomes 'a'\''b'.
  for (char c : word) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return text + "'";
}

}  // namespace

CommandResult run(const std::vector<std::string>& words, bool with_errors) {
  std::string command;
  for (const std::string& word : words) command += quoted(word) + " ";
  if (with_errors) command += "2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {-1, ""};
  std::string out;
  char buffer[65536];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  int status = pclose(pipe);
  // A command that a signal ended has no exit status and gives -1.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

CommandResult under_wine(const std::vector<std::string>& args, bool with_errors) {
  std::vector<std::string> words{QN_STAMP_WINE};
  words.insert(words.end(), args.begin(), args.end());
  return run(words, with_errors);
}

std::string windows_path(std::string path) {
  for (char& c : path) c = c == '/' ? '\\' : c;
  return "Z:" + path;
}
