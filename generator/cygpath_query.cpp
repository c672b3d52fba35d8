/*
 * Asks the cygpath program for the Windows or POSIX form of one path. ask_cygpath builds the
 * command and output_of runs it with a pipe on its standard output. The answer counts only when
 * the program exits with 0 and prints exactly one line that is not empty; otherwise *answer is
 * left as it was and *problem says why.
 */
#include "generator/cygpath_query.h"

#include <errno.h>
#include <spawn.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

namespace {

// Runs command with its standard output into a pipe and reads it all; the exit status, or -1
// with *problem set when it could not be started or did not end normally.
int output_of(const std::vector<std::string>& command, std::string* out, std::string* problem) {
  int ends[2];
  if (pipe(ends) != 0) {
    *problem = std::string("cannot make a pipe: ") + strerror(errno);
    return -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, ends[0]);
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  // posix_spawnp returns its error number, which is why strerror below takes error and not errno.
  int error = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end must be closed before the read loop: while it is open, read
  // never returns 0 and the loop would wait for ever.
  close(ends[1]);
  if (error != 0) {
    close(ends[0]);
    *problem = "cannot start " + command[0] + ": " + strerror(error);
    return -1;
  }
  char buffer[4096];
  for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) != 0;) {
    if (n > 0) out->append(buffer, static_cast<size_t>(n));
    // A read interrupted by a signal is tried again; another error ends the loop with what has
    // arrived so far.
    if (n < 0 && errno != EINTR) break;
  }
  close(ends[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) break;
  }
  if (!WIFEXITED(status)) *problem = command[0] + " did not end normally";
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

bool ask_cygpath(const std::string& cygpath, const std::string& path, bool to_windows,
                 std::string* answer, std::string* problem) {
  std::string out, failure;
  int status = output_of({cygpath, to_windows ? "-w" : "-u", "-a", path}, &out, &failure);
  std::string asked =
      cygpath + " for the " + (to_windows ? "Windows" : "POSIX") + " form of '" + path + "'";
  if (status < 0) {
    *problem = "cannot ask " + asked + ": " + failure;
    return false;
  }
  if (status != 0) {
    *problem = "cannot ask " + asked + ": it ended with status " + std::to_string(status);
    return false;
  }
  // It ends its line as its system does.
  if (!out.empty() && out.back() == '\n') out.pop_back();
  // Looked at after the newline is gone, so that "\r\n" is removed whole.
  if (!out.empty() && out.back() == '\r') out.pop_back();
  if (out.empty() || out.find_first_of("\r\n") != std::string::npos) {
    *problem = "cannot ask " + asked + ": it answered other than one line";
    return false;
  }
  *answer = out;
  return true;
}
