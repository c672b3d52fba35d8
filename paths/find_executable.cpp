#include "paths/find_executable.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include "platform/runtime.h"
#include "support/diagnostics.h"
#include "support/memory.h"
#include "support/messages.h"
#include "support/string_helpers.h"

// The runtime's MAX_PATH, which holds the current directory's text and terminator in most runs.
static constexpr int find_cwd_buffer_size = 260;

int check_executable(const char* path) {
  debug_trace(__FILE__, __LINE__, trace_text(Message::check_executable), text_or_empty(path));
  if (path == nullptr || path[0] == '\0') return 0;
  unsigned short mode;
  if (platform::read_file_mode(path, &mode) != 0) return 0;
  // Any kind of entry passes on the bit alone, directories included.
  return (mode & platform::owner_execute) != 0 ? 1 : 0;
}

int make_executable(const char* path) {
  debug_trace(__FILE__, __LINE__, trace_text(Message::make_executable), text_or_empty(path));
  if (path == nullptr || path[0] == '\0') return 0;
  unsigned short mode;
  if (platform::read_file_mode(path, &mode) != 0) return 0;
  // The whole mode goes back, so that the bits already granted (or withheld) stay as they were.
  return platform::_chmod(path, static_cast<int>(mode | platform::owner_execute));
}

char* resolve_links(const char* path) { return copy_string(path); }

// Names that stand for a file by themselves; any other name needs a directory in front.
static bool find_is_absolute_name(const char* name) {
  return has_drive_prefix(name) || name[0] == '/' || name[0] == '\\';
}

// The first directory_length bytes of directory, "/" and name: exactly one "/", whatever the
// directory ends in, and the name byte for byte, without any extension added.
static char* find_join_candidate(const char* directory, size_t directory_length, const char* name) {
  size_t name_length = strlen(name);
  char* candidate = static_cast<char*>(checked_alloc(directory_length + name_length + 2));
  memcpy(candidate, directory, directory_length);
  candidate[directory_length] = '/';
  memcpy(candidate + directory_length + 1, name, name_length + 1);
  return candidate;
}

// The current directory is read afresh for every attempt that needs it, and the run cannot go
// on without it. The first reading takes MAX_PATH bytes, as every directory that fits always
// was; one that does not fit (more than 259 bytes are some 90 characters of three bytes each
// under the UTF-8 code page, and a long path, where the system allows one) is read once more at
// the most the system can give.
static char* find_candidate_in_cwd(const char* name) {
  char first_reading[find_cwd_buffer_size];
  char* directory = first_reading;
  if (platform::_getcwd(directory, find_cwd_buffer_size) == nullptr) {
    directory = static_cast<char*>(checked_alloc(platform::current_directory_most));
    if (platform::read_current_directory(directory, platform::current_directory_most) == nullptr) {
      fatal_error(__FILE__, __LINE__, fatal_text(Message::getcwd_failed),
                  text_or_null(strerror(errno)));
    }
  }
  char* candidate = find_join_candidate(directory, strlen(directory), name);
  if (directory != first_reading) free(directory);
  return candidate;
}

// The candidate itself when it passes; otherwise it is released and the result is null.
static char* find_keep_if_executable(char* candidate) {
  if (check_executable(candidate)) return candidate;
  free(candidate);
  return nullptr;
}

// Every PATH entry in order; an empty one stands for the current directory, and a ";" at the very
// end adds no attempt of its own. The fixed name "PATH" is read, not the configured variable: the
// caller has changed nothing yet.
static char* find_in_search_path(const char* name) {
  const char* search_path = getenv("PATH");
  if (search_path == nullptr) return nullptr;
  const char* entry = search_path;
  while (*entry != '\0') {
    size_t entry_length = strcspn(entry, ";");
    char* candidate = entry_length == 0 ? find_candidate_in_cwd(name)
                                        : find_join_candidate(entry, entry_length, name);
    char* found = find_keep_if_executable(candidate);
    if (found != nullptr) return found;
    entry += entry_length;
    if (*entry == ';') ++entry;
  }
  return nullptr;
}

char* find_executable(const char* name) {
  debug_trace(__FILE__, __LINE__, trace_text(Message::find_executable), text_or_empty(name));
  if (name == nullptr || name[0] == '\0') return nullptr;
  if (find_is_absolute_name(name)) {
    char* found = find_keep_if_executable(copy_string(name));
    if (found != nullptr) return found;
  }
  // Only "/" keeps a name out of the PATH search: "sub\x.exe" and "C:x.exe" are still searched.
  if (strchr(name, '/') == nullptr) {
    char* found = find_in_search_path(name);
    if (found != nullptr) return found;
  }
  return find_keep_if_executable(find_candidate_in_cwd(name));
}
