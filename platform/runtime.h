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

// Adds, changes or (for "NAME=") removes one variable; entry is "NAME=value". 0 on success.
int _putenv(const char* entry);

// The current directory into buffer of size bytes, or null with errno set (ERANGE when it does
// not fit).
char* _getcwd(char* buffer, int size);

// The 16-bit permission mode of path, from the runtime's file-status call; 0 on success, -1
// with errno set when the file cannot be examined.
int stat_mode(const char* path, unsigned short* mode);

// Sets the permission mode of path; 0 on success, -1 with errno set otherwise.
int _chmod(const char* path, int mode);

// Sets the translation mode of descriptor fd; the previous mode, or -1 on failure.
int _setmode(int fd, int mode);

}  // namespace platform
