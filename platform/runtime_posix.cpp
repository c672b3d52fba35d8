// POSIX only: a stand-in for msvcrt's calls, so that the wrapper's logic runs on the host.
#include "platform/runtime.h"

#include <errno.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

// msvcrt hands the program the joined line and the program's start-up splits it again; here the
// vector goes through as it is, so the host build sees what a perfect quoting would deliver.
intptr_t _spawnv(int mode, const char* path, const char* const* argv) {
  if (mode != spawn_wait) {
    errno = EINVAL;
    return -1;
  }
  pid_t child;
  int error = posix_spawn(&child, path, nullptr, nullptr, const_cast<char* const*>(argv), environ);
  if (error != 0) {
    errno = error;
    return -1;
  }
  int status;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + WTERMSIG(status);
}

// Every entry putenv accepted, so that one replaced by a later entry for the same variable is
// still owned by the environment, as msvcrt's own copy would be, and no leak checker counts it.
static const char** runtime_accepted_entries = nullptr;
static size_t runtime_accepted_count = 0;

static bool runtime_keep_entry(const char* entry) {
  size_t size = (runtime_accepted_count + 1) * sizeof *runtime_accepted_entries;
  void* grown = realloc(static_cast<void*>(runtime_accepted_entries), size);
  if (grown == nullptr) return false;
  runtime_accepted_entries = static_cast<const char**>(grown);
  runtime_accepted_entries[runtime_accepted_count++] = entry;
  return true;
}

// POSIX putenv keeps the pointer, as msvcrt's copy semantics allow the caller to; "NAME=" sets
// an empty value here, where msvcrt would remove the variable.
int _putenv(const char* entry) {
  if (strchr(entry, '=') == nullptr || entry[0] == '=') {
    errno = EINVAL;
    return -1;
  }
  if (getenv("QN_TEST_REFUSE_PUTENV") != nullptr || !runtime_keep_entry(entry)) {
    errno = ENOMEM;
    return -1;
  }
  if (putenv(const_cast<char*>(entry)) != 0) {
    --runtime_accepted_count;  // refused: the caller releases it
    return -1;
  }
  return 0;
}

char* _getcwd(char* buffer, int size) { return getcwd(buffer, static_cast<size_t>(size)); }

int stat_mode(const char* path, unsigned short* mode) {
  struct stat status;
  if (stat(path, &status) != 0) return -1;
  *mode = static_cast<unsigned short>(status.st_mode);
  return 0;
}

int _chmod(const char* path, int mode) { return chmod(path, static_cast<mode_t>(mode)); }

int _setmode(int, int) { return binary_mode; }

}  // namespace platform
