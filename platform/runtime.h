// The runtime calls that the wrapper needs beyond standard C and C++, and the few system calls
// around them.
//
// One naming rule: a function that bears a runtime call's name (_putenv, _getcwd, _chmod,
// _setmode) is that call on Windows, msvcrt's own, and its stand-in on the host; every other
// function here is the seam's own and has a plain verb name. runtime_windows.cpp holds the
// Windows side, runtime_posix.cpp the stand-in, so that the same code can be unit-tested,
// sanitized and fuzzed on the host. The build picks one of the two; nothing else in the tree
// knows which system it runs on. On both, _putenv has a file of its own (runtime_*_putenv.cpp),
// so that a test can link a _putenv of its own in its place.
//
// The seam depends on nothing else of the wrapper's: it traces nothing and ends no run. A call
// that fails says so in its result, with the system's error code where there is one, and a block
// it cannot allocate is a null result with errno ENOMEM; what follows is the caller's to decide.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace platform {

// _setmode's value that turns off the translation of "\n" into "\r\n".
inline constexpr int binary_mode = 0x8000;
// The owner-execute bit of a file's permission mode.
inline constexpr unsigned owner_execute = 0100;

// The steps of the watch that keeps a killed caller from leaving its program running, each of
// which the system may refuse.
enum class WatchStep { join_job, set_kill_on_close, clear_kill_on_close };

// A refused step and the system's error code for it (GetLastError's on Windows).
struct WatchFault {
  WatchStep step;
  unsigned long error;
};

// Readies the watch for the program about to start. On Windows the caller joins, the first time,
// a job of its own, so that no program it starts ever runs outside it, and sets the job to end
// every process in it when the caller's last handle to it closes: a killed caller takes the
// program with it. True when the program will be contained; false, with *fault, when the system
// refused a step (a job that forbids nesting, for one), and then for every later program. The
// host has nothing like a job: true, with nothing done.
bool contain_next_program(WatchFault* fault);

// Once a contained program has ended on its own: turns kill-on-close off, so that what the
// program left running on purpose outlives the caller, as it would without it. True, or false
// with *fault.
bool release_ended_program(WatchFault* fault);

// How the strings of an argument vector are written: in the ANSI code page, as the runtime's
// narrow calls take them, or as wide text (platform/wide_text.h), which carries every UTF-16 unit.
enum class TextForm { ansi, wide };

// What became of a program that the spawn call was to start and wait for.
struct ProgramRun {
  bool started;        // false: it could not be started, for the errno value error
  int error;           // why the start failed
  uint32_t exit_code;  // the program's whole exit code, once it ran and ended
};

// Starts the program at path with argv (null-terminated; path and argv[0], the program's name, in
// the ANSI code page, every later string in form) in the current environment, keeps it contained
// and waits for it: msvcrt's _wspawnv. The strings of argv are joined with single blanks into the
// program's command line, unquoted, exactly as msvcrt does.
// The start and the wait are two calls, so that an exit code with every bit set, which msvcrt's
// waiting spawn gives as its value for a failure, comes back whole.
// Contained: while it waits, the caller outlasts an interrupt from the console (Ctrl-C,
// Ctrl-Break), which the program handles as it would without the caller.
ProgramRun spawn_contained_and_wait(const char* path, const char* const* argv, TextForm form);

// The arguments that a process hands on, from the runtime's narrow reading of its command line,
// argc strings of argv. Where that reading carried every UTF-16 unit of the command line the
// system holds (always on the host, which holds bytes), argv itself, in the ANSI form. Otherwise
// the runtime's own wide reading of that line (a lone surrogate, or a character beyond the code
// page, has no ANSI form), as wide text in a fresh null-terminated vector from malloc; argv
// again, as the best there is, when the runtime gives no wide reading or memory runs out for the
// copy. count and form say what came back.
char** arguments_as_held(int argc, char** argv, int* count, TextForm* form);

// The length of text in the units in which the system limits a command line and a variable,
// without a terminator: on Windows the UTF-16 code units that the ANSI code page makes of the
// bytes, on the host bytes.
size_t measure_text(const char* text);

// The most that a program's command line may take in those units, terminator included: 32,767 on
// Windows, where a longer one is cut or refused; on the host the most one string handed to a
// program may take, which no argument split from the line can then exceed.
extern const size_t command_line_limit;

// The size that setting the variable name to value takes against the system's limit for one
// variable, terminator included: on Windows the value's UTF-16 code units and 1; on the host, where
// a program receives each variable as the one string "NAME=value", that string's bytes and 1.
size_t measure_variable(const char* name, const char* value);

// The most that one variable may take, in those units. Windows limits a value to 32,767
// characters with the terminator and stores a longer one as garbage while reporting success; the
// host cannot start a program with a longer variable at all.
extern const size_t variable_limit;

// The file this process runs from, as the system names it: the module file on Windows, the link
// /proc/self/exe on the host. A fresh heap string the caller owns, or null when the system cannot
// say, or null with errno ENOMEM when memory is exhausted.
char* query_running_file();

// What makes a file itself, whatever path names it: its volume and file index on Windows, its
// device and inode on the host.
struct FileIdentity {
  uint64_t volume;
  uint64_t index;
};

// Reads the identity of the file at path into identity; false when the file cannot be examined.
bool read_file_identity(const char* path, FileIdentity* identity);

// The absolute path that the system makes of path before any file is looked at, from the text
// alone: on Windows GetFullPathNameA's answer (the current directory in front of a relative path,
// every "/" a "\", runs of separators one, "." and ".." taken out, trailing dots and blanks off the
// last component), and a path under \\?\, which reaches the file system as it stands, unchanged;
// on the host the current directory in front of a relative path, runs of "/" one and "." taken
// out, while "..", which follows a symbolic link, stays. Two paths with the same answer name one
// file in one directory. A fresh heap string the caller owns, or null when the system cannot say
// (under Wine, for a path of more than 259 characters).
char* make_full_path(const char* path);

// Compares two texts with the letters of ASCII in either case as one, as Windows compares names:
// 0 when they are the same so.
int _stricmp(const char* a, const char* b);

// A few words on what a program's exit status means when the system gives it a meaning of its
// own, such as the loader's failures on Windows; null for any other status.
const char* describe_exit_status(uint32_t status);

// Adds, changes or (for "NAME=") removes one variable; entry is "NAME=value". 0 on success.
int _putenv(const char* entry);

// The current directory into buffer of size bytes, or null with errno set (ERANGE when it does
// not fit).
char* _getcwd(char* buffer, int size);

// The most bytes that the current directory's text can take in the ANSI code page, terminator
// included: on Windows 32,767 UTF-16 units, up to three bytes each under UTF-8, and 1; on the host
// PATH_MAX, the most that Linux's getcwd gives.
extern const int current_directory_most;

// The current directory into buffer of size bytes, however long the directory is, or null with
// errno set (ERANGE when it does not fit). On Windows the system's own call: for a directory of
// more than 259 bytes, msvcrt's _getcwd under Wine hands back whatever its own buffer of 260 bytes
// held, as a success. On the host the same getcwd as _getcwd.
char* read_current_directory(char* buffer, int size);

// The 16-bit permission mode of path, from the runtime's file-status call; 0 on success, -1
// with errno set when the file cannot be examined.
int read_file_mode(const char* path, unsigned short* mode);

// Sets the permission mode of path; 0 on success, -1 with errno set otherwise.
int _chmod(const char* path, int mode);

// Whether the write that just failed, with the errno value error, found a pipe whose reader had
// gone away: EPIPE on the host; on Windows the system's own error for a pipe that is closed, being
// closed or, under Wine, a Unix pipe no longer connected, which msvcrt reports as EINVAL.
bool write_found_no_reader(int error);

// Sets the translation mode of descriptor fd; the previous mode, or -1 on failure.
int _setmode(int fd, int mode);

// Readies standard output (fd 1) or standard error (fd 2) for the process's first write to it.
// A console program writes where its caller sent the stream or to its console, and nothing
// changes. A program of the GUI subsystem has no console: given no usable handle for the stream,
// it attaches to its caller's console, when there is one, and writes there; otherwise the
// stream leads nowhere. Called only when there is something to write, so that nothing attaches
// for nothing. Nothing to do on the host.
void ready_standard_stream(int fd);

// The settings the running wrapper carries, and their size in *size; null when it carries none.
// On Windows the settings section of the wrapper's own image, found by walking the headers that
// the loader mapped from the module's base, so that no file is opened; on the host, where a
// wrapper is compiled with its settings, the array that its own part defines. Each has a file of
// its own (runtime_*_image.cpp), which only a wrapper links.
const unsigned char* find_settings_section(size_t* size);

}  // namespace platform
