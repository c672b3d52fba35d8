// POSIX only: a stand-in for msvcrt's calls, so that the wrapper's logic runs on the host.
#include <errno.h>
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/runtime.h"

extern char** environ;

namespace platform {

// msvcrt joins the strings with single blanks into the program's command line. Null when memory
// is exhausted.
static char* runtime_join_with_blanks(const char* const* argv) {
  // Each string, a blank before every one but the first, and the terminator.
  size_t size = 1;
  for (const char* const* at = argv; *at != nullptr; ++at) {
    size += (at != argv ? 1 : 0) + strlen(*at);
  }
  char* line = static_cast<char*>(malloc(size));
  if (line == nullptr) return nullptr;
  char* end = line;
  for (const char* const* at = argv; *at != nullptr; ++at) {
    if (at != argv) *end++ = ' ';
    size_t length = strlen(*at);
    memcpy(end, *at, length);
    end += length;
  }
  *end = '\0';
  return line;
}

// Puts count copies of c at the end of the argument being taken, or only counts them when out is
// null.
static void runtime_put(char* out, size_t* length, char c, size_t count) {
  if (out != nullptr) memset(out + *length, c, count);
  *length += count;
}

// Takes one argument from *at by the start-up's rules, into out unless it is null, and leaves *at
// after it; yields the argument's length. Blanks and tabs outside a quoted stretch end it; a
// double quote opens or closes a stretch; k backslashes before a double quote give k / 2 of them,
// and the quote itself when k is odd.
// The tests read command lines by the same rules with a reader of their own, split_command_line
// in tests/support/command_lines.h, which the seam cannot include: this one must work on the
// heap without the tests, that one serves the Windows build's tests as well. The two read every
// line alike, and a host test holds them to it. Both read two forms apart from msvcrt, as that
// header says: two double quotes inside a quoted stretch, and a program name with backslashes
// before a double quote.
static size_t runtime_take_argument(const char** at, char* out) {
  bool quoted = false;
  size_t length = 0;
  const char* in = *at;
  while (*in != '\0' && (quoted || (*in != ' ' && *in != '\t'))) {
    if (*in == '\\') {
      size_t backslashes = strspn(in, "\\");
      in += backslashes;
      bool before_quote = *in == '"';
      runtime_put(out, &length, '\\', before_quote ? backslashes / 2 : backslashes);
      if (before_quote && backslashes % 2 == 1) runtime_put(out, &length, *in++, 1);
    } else if (*in == '"') {
      quoted = !quoted;
      ++in;
    } else {
      runtime_put(out, &length, *in++, 1);
    }
  }
  if (out != nullptr) out[length] = '\0';
  *at = in;
  return length;
}

static void runtime_release_vector(char** vector) {
  for (char** at = vector; *at != nullptr; ++at) free(*at);
  free(vector);
}

// The vector a Windows program's start-up makes of line; null when memory is exhausted.
static char** runtime_split_command_line(const char* line) {
  // Every argument but the last takes at least two bytes of the line, itself and a separator.
  size_t slots = strlen(line) / 2 + 2;
  char** arguments = static_cast<char**>(malloc(slots * sizeof(char*)));
  if (arguments == nullptr) return nullptr;
  size_t count = 0;
  arguments[count] = nullptr;
  const char* at = line;
  for (;;) {
    at += strspn(at, " \t");
    if (*at == '\0') break;
    // Measured by a first reading, so that each block holds its argument and no more.
    const char* measured = at;
    size_t length = runtime_take_argument(&measured, nullptr);
    char* argument = static_cast<char*>(malloc(length + 1));
    if (argument == nullptr) {
      runtime_release_vector(arguments);
      return nullptr;
    }
    runtime_take_argument(&at, argument);
    arguments[count++] = argument;
    arguments[count] = nullptr;
  }
  return arguments;
}

// Joins and splits argv as msvcrt and the program's start-up do, so that the host build's
// programs receive what a Windows program would, quoting faults included, but for the two forms
// above that the quoting never writes. Null when memory is exhausted, where msvcrt's spawn call
// fails with ENOMEM.
static char** runtime_vector_as_received(const char* const* argv) {
  char* line = runtime_join_with_blanks(argv);
  if (line == nullptr) return nullptr;
  char** received = runtime_split_command_line(line);
  free(line);
  return received;
}

// Ctrl-C (SIGINT) and Ctrl-\ (SIGQUIT) at a terminal reach the whole foreground process group,
// the program and the caller alike. The caller ignores both while it waits, so that the program
// decides what they mean and its status is handed on; the program starts with the caller's own
// disposition, the default unless the caller already ignored the signal, as it would without the
// caller in between. POSIX has nothing like a job that ends the program with a killed caller, and
// Linux's parent-death signal would need fork and prctl in place of posix_spawn, so here a killed
// caller leaves the program running.
static const int runtime_interrupts[] = {SIGINT, SIGQUIT};
constexpr size_t runtime_interrupt_count = sizeof runtime_interrupts / sizeof *runtime_interrupts;

// Ignores the interrupts, keeps their former actions in saved, and marks in reset those that the
// program must get back at their default.
static void runtime_ignore_interrupts(struct sigaction* saved, sigset_t* reset) {
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigemptyset(reset);
  for (size_t i = 0; i < runtime_interrupt_count; ++i) {
    sigaction(runtime_interrupts[i], &ignore, &saved[i]);
    if (saved[i].sa_handler != SIG_IGN) sigaddset(reset, runtime_interrupts[i]);
  }
}

static void runtime_restore_interrupts(const struct sigaction* saved) {
  for (size_t i = 0; i < runtime_interrupt_count; ++i) {
    sigaction(runtime_interrupts[i], &saved[i], nullptr);
  }
}

// Starts the program with the interrupts in reset at their default; its process id, or -1 with
// errno set.
static pid_t runtime_start(const char* path, char* const* argv, const sigset_t* reset) {
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setsigdefault(&attributes, reset);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t child;
  int error = posix_spawn(&child, path, nullptr, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  if (error == 0) return child;
  errno = error;
  return -1;
}

// The program's exit code, or 128 plus the signal that ended it; not started, for waitpid's error,
// when it cannot be awaited.
static ProgramRun runtime_wait_for(pid_t child) {
  int status;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return {false, errno, 0};
  }
  uint32_t code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return {true, 0, code};
}

// Without a job (see the interrupts above) there is nothing to join and nothing to refuse.
bool contain_next_program(WatchFault*) { return true; }

bool release_ended_program(WatchFault*) { return true; }

// The host holds every string as bytes: wide text and the ANSI form are one.
ProgramRun spawn_contained_and_wait(const char* path, const char* const* argv, TextForm) {
  char** received = runtime_vector_as_received(argv);
  if (received == nullptr) return {false, ENOMEM, 0};
  struct sigaction saved[runtime_interrupt_count];
  sigset_t reset;
  runtime_ignore_interrupts(saved, &reset);
  pid_t child = runtime_start(path, received, &reset);
  int error = errno;
  runtime_release_vector(received);
  ProgramRun run = child < 0 ? ProgramRun{false, error, 0} : runtime_wait_for(child);
  runtime_restore_interrupts(saved);
  return run;
}

// The system holds the arguments as the bytes that argv has.
char** arguments_as_held(int argc, char** argv, int* count, TextForm* form) {
  *count = argc;
  *form = TextForm::ansi;
  return argv;
}

// Linux takes each argument and each variable of a program it starts as one string of at most
// MAX_ARG_STRLEN bytes, terminator included: 32 pages, which with the smallest pages of 4 KiB is
// this. A command line no longer than that cannot be split into a longer argument.
const size_t command_line_limit = 32 * 4096;
const size_t variable_limit = 32 * 4096;

size_t measure_text(const char* text) { return strlen(text); }

size_t measure_variable(const char* name, const char* value) {
  return strlen(name) + 1 + strlen(value) + 1;
}

char* query_running_file() {
  for (size_t size = 256; size <= 1 << 20; size *= 2) {
    char* name = static_cast<char*>(malloc(size));
    if (name == nullptr) {
      errno = ENOMEM;
      return nullptr;
    }
    ssize_t length = readlink("/proc/self/exe", name, size);
    // A name that fills the buffer may have been cut.
    if (length >= 0 && static_cast<size_t>(length) < size) {
      name[length] = '\0';
      return name;
    }
    free(name);
    if (length < 0) return nullptr;
  }
  errno = ENAMETOOLONG;
  return nullptr;
}

bool read_file_identity(const char* path, FileIdentity* identity) {
  struct stat status;
  if (stat(path, &status) != 0) return false;
  identity->volume = status.st_dev;
  identity->index = status.st_ino;
  return true;
}

// A relative path joined to the current directory, in a block of its own.
static char* runtime_absolute(const char* path) {
  if (path[0] == '/') return strdup(path);
  char directory[PATH_MAX];
  if (getcwd(directory, sizeof directory) == nullptr) return nullptr;
  size_t directory_length = strlen(directory);
  size_t path_length = strlen(path);
  char* joined = static_cast<char*>(malloc(directory_length + 1 + path_length + 1));
  if (joined == nullptr) return nullptr;
  memcpy(joined, directory, directory_length);
  joined[directory_length] = '/';
  memcpy(joined + directory_length + 1, path, path_length + 1);
  return joined;
}

// Linux reads a run of "/" as one and "." as the directory it stands in, whatever the files
// are; ".." steps back from where a symbolic link leads, which the text alone cannot say.
char* make_full_path(const char* path) {
  char* full = runtime_absolute(path);
  if (full == nullptr) return nullptr;
  // Each component that is kept moves down over the separators skipped before it.
  char* out = full;
  for (const char* in = full; *in != '\0';) {
    if (*in == '/') {
      ++in;
      continue;
    }
    size_t length = strcspn(in, "/");
    if (length != 1 || in[0] != '.') {
      *out++ = '/';
      memmove(out, in, length);
      out += length;
    }
    in += length;
  }
  if (out == full) *out++ = '/';
  *out = '\0';
  return full;
}

// The dynamic loader ends a program with 127 when it cannot load the program's shared libraries,
// before the program runs; a program may also end so by itself.
const char* describe_exit_status(uint32_t status) {
  if (status != 127) return nullptr;
  return "127 is also how the loader ends a program whose shared libraries it cannot load";
}

char* _getcwd(char* buffer, int size) { return getcwd(buffer, static_cast<size_t>(size)); }

// The kernel's getcwd gives no more; the C library walks the tree for a longer directory, which
// no build tree needs.
const int current_directory_most = PATH_MAX;

char* read_current_directory(char* buffer, int size) { return _getcwd(buffer, size); }

int read_file_mode(const char* path, unsigned short* mode) {
  struct stat status;
  if (stat(path, &status) != 0) return -1;
  *mode = static_cast<unsigned short>(status.st_mode);
  return 0;
}

int _chmod(const char* path, int mode) { return chmod(path, static_cast<mode_t>(mode)); }

int _stricmp(const char* a, const char* b) { return strcasecmp(a, b); }

bool write_found_no_reader(int error) { return error == EPIPE; }

int _setmode(int, int) { return binary_mode; }

// A host program always has its standard streams, as its caller left them.
void ready_standard_stream(int) {}

}  // namespace platform
