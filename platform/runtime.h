// The runtime calls that the wrapper needs beyond standard C and C++.
//
// On Windows each is msvcrt's call of the same name (runtime_windows.cpp). runtime_posix.cpp
// stands in for them on the host, so that the same code can be unit-tested, sanitized and fuzzed
// there. The build picks one of the two; nothing else in the tree knows which system it runs on.
// On both, _putenv has a file of its own (runtime_*_putenv.cpp), so that a test can link a
// _putenv of its own in its place.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace platform {

// _setmode's value that turns off the translation of "\n" into "\r\n".
inline constexpr int binary_mode = 0x8000;
// The owner-execute bit of a file's permission mode.
inline constexpr unsigned owner_execute = 0100;

// Starts the program at path with argv (null-terminated) in the current environment, keeps it
// contained and waits for it: msvcrt's _spawnv with _P_WAIT, with the watch below around it.
// Yields the program's exit code, or -1 with errno set when the program cannot be started. The
// strings of argv are joined with single blanks into the program's command line, unquoted,
// exactly as msvcrt does.
// Contained: while it waits, the caller outlasts an interrupt from the console (Ctrl-C,
// Ctrl-Break), which the program handles as it would without the caller. On Windows the caller
// first joins a kill-on-close job, so a killed caller takes the program with it; what the
// program leaves running after it has ended on its own stays.
intptr_t spawn_contained_and_wait(const char* path, const char* const* argv);

// The length of text in the units in which the system limits a command line and a variable,
// without a terminator: on Windows the UTF-16 code units that the ANSI code page makes of the
// bytes, on the host bytes.
size_t text_size(const char* text);

// The most that a program's command line may take in those units, terminator included: 32,767 on
// Windows, where a longer one is cut or refused; on the host the most one string handed to a
// program may take, which no argument split from the line can then exceed.
extern const size_t command_line_limit;

// The size that setting the variable name to value takes against the system's limit for one
// variable, terminator included: on Windows the value's UTF-16 code units and 1; on the host, where
// a program receives each variable as the one string "NAME=value", that string's bytes and 1.
size_t variable_size(const char* name, const char* value);

// The most that one variable may take, in those units. Windows limits a value to 32,767
// characters with the terminator and stores a longer one as garbage while reporting success; the
// host cannot start a program with a longer variable at all.
extern const size_t variable_limit;

// The file this process runs from, as the system names it: the module file on Windows, the link
// /proc/self/exe on the host. A fresh heap string the caller owns, or null when the system cannot
// say.
char* running_file();

// What makes a file itself, whatever path names it: its volume and file index on Windows, its
// device and inode on the host.
struct FileIdentity {
  uint64_t volume;
  uint64_t index;
};

// Reads the identity of the file at path into identity; false when the file cannot be examined.
bool file_identity(const char* path, FileIdentity* identity);

// The absolute path that the system makes of path before any file is looked at, from the text
// alone: on Windows GetFullPathNameA's answer (the current directory in front of a relative path,
// every "/" a "\", runs of separators one, "." and ".." taken out, trailing dots and blanks off the
// last component), and a path under \\?\, which reaches the file system as it stands, unchanged;
// on the host the current directory in front of a relative path, runs of "/" one and "." taken
// out, while "..", which follows a symbolic link, stays. Two paths with the same answer name one
// file in one directory. A fresh heap string the caller owns, or null when the system cannot say
// (under Wine, for a path of more than 259 characters).
char* full_path(const char* path);

// A few words on what a program's exit status means when the system gives it a meaning of its
// own, such as the loader's failures on Windows; null for any other status.
const char* exit_status_meaning(uint32_t status);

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
int stat_mode(const char* path, unsigned short* mode);

// Sets the permission mode of path; 0 on success, -1 with errno set otherwise.
int _chmod(const char* path, int mode);

// Sets the translation mode of descriptor fd; the previous mode, or -1 on failure.
int _setmode(int fd, int mode);

// Readies standard output (fd 1) or standard error (fd 2) for the process's first write to it.
// A console program writes where its caller sent the stream or to its console, and nothing
// changes. A program of the GUI subsystem has no console: given no usable handle for the stream,
// it attaches to its caller's console, when there is one, and writes there; otherwise the
// stream leads nowhere. Called only when there is something to write, so that nothing attaches
// for nothing. Nothing to do on the host.
void ready_standard_stream(int fd);

}  // namespace platform
