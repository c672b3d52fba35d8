#include "paths/running_wrapper.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include "platform/runtime.h"
#include "support/diagnostics.h"
#include "support/memory.h"
#include "support/messages.h"
#include "support/string_helpers.h"

// The search takes PATH before the current directory and adds no ".exe", where a caller such as
// cmd does the opposite, so it can find another program of the same name, or nothing. Where the
// texts cannot tell, only the file's identity does: "DEMO_ROSTER.EXE" and "demo_roster.exe" are
// one file.
static bool identity_is(const char* path, const platform::FileIdentity& other) {
  platform::FileIdentity identity;
  return platform::read_file_identity(path, &identity) && identity.volume == other.volume &&
         identity.index == other.index;
}

// Reading an identity costs some 0.5 ms under Wine, a search through PATH finds "DIR/name.exe"
// where the system names its module "DIR\name.exe", and a start by a relative path gives
// "DIR/./name.exe": two texts that the system makes one path of reach one file in one directory.
// Letter case is no part of that path: a directory can hold names that differ in case alone (one
// made case-sensitive on Windows, any Linux directory under Wine).
static bool names_the_running_file(const char* found, const char* running) {
  if (strcmp(found, running) == 0) return true;
  char* full = platform::make_full_path(found);
  bool same = full != nullptr && strcmp(full, running) == 0;
  free(full);
  return same;
}

// The directory part of the path the system makes of path, its final separator kept.
static char* directory_of(const char* path) {
  char* directory = platform::make_full_path(path);
  if (directory == nullptr) directory = copy_string(path);
  directory[path_tail(directory) - directory] = '\0';
  return directory;
}

// A hard link in another tree (a tree copied with hard links), a symbolic link, or an argv[0]
// naming either is the same file in another directory, beside another tree's .libs: the program
// to start is the one beside the directory the system started the wrapper from.
static bool in_the_same_directory(const char* found, const char* running) {
  char* found_directory = directory_of(found);
  char* running_directory = directory_of(running);
  bool same = strcmp(found_directory, running_directory) == 0;
  platform::FileIdentity identity;
  if (!same && platform::read_file_identity(running_directory, &identity)) {
    same = identity_is(found_directory, identity);
  }
  free(found_directory);
  free(running_directory);
  return same;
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
  if (running == nullptr) return found;
  if (found == nullptr) {
    debug_trace(__FILE__, __LINE__, trace_text(Message::found_nothing), running);
    return running;
  }
  platform::FileIdentity identity;
  if (names_the_running_file(found, running) || !platform::read_file_identity(running, &identity)) {
    free(running);
    return found;
  }
  if (!identity_is(found, identity)) {
    debug_trace(__FILE__, __LINE__, trace_text(Message::found_another_file), found, running);
  } else if (in_the_same_directory(found, running)) {
    free(running);
    return found;
  } else {
    debug_trace(__FILE__, __LINE__, trace_text(Message::found_in_another_directory), found,
                running);
  }
  free(found);
  return running;
}
