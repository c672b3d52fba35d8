#include "paths/running_wrapper.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include "platform/runtime.h"
#include "support/diagnostics.h"
#include "support/memory.h"

// The search takes PATH before the current directory and adds no ".exe", where a caller such as
// cmd does the opposite, so it can find another program of the same name, or nothing. Only the
// file's identity tells, not its spelling: "DEMO_ROSTER.EXE" and "demo_roster.exe" are one file.
static bool running_wrapper_is(const char* found, const platform::FileIdentity& running) {
  platform::FileIdentity identity;
  return platform::read_file_identity(found, &identity) && identity.volume == running.volume &&
         identity.index == running.index;
}

// The system's name for the file the wrapper runs from, or null when the system cannot say; the
// run ends when memory is exhausted, as with every other block of the wrapper's.
static char* running_wrapper_file() {
  char* running = platform::query_running_file();
  if (running == nullptr && errno == ENOMEM) exit_memory_exhausted();
  return running;
}

char* locate_running_wrapper(char* found) {
  char* running = running_wrapper_file();
  // One text names one file. Reading a file's identity is slow under Wine, and a wrapper started
  // by its full path, as most callers start it, needs none.
  bool same_text = running != nullptr && found != nullptr && strcmp(found, running) == 0;
  platform::FileIdentity identity;
  if (running == nullptr || same_text || !platform::read_file_identity(running, &identity)) {
    free(running);
    return found;
  }
  if (found == nullptr) {
    debug_trace(__FILE__, __LINE__,
                "(locate_running_wrapper) found nothing; the wrapper runs from %s\n", running);
    return running;
  }
  if (running_wrapper_is(found, identity)) {
    free(running);
    return found;
  }
  debug_trace(__FILE__, __LINE__,
              "(locate_running_wrapper) %s is another file; the wrapper runs from %s\n", found,
              running);
  free(found);
  return running;
}
