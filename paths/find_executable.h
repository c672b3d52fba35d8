// Finding the file the wrapper was started from, given nothing but the name it was started by.
#pragma once

// The path of an existing file with owner-execute permission that name (argv[0]) stands for: the
// name itself when it is absolute, else the first PATH entry, then the current directory, joined
// with "/" and name. A fresh heap string the caller owns, or null when no attempt passes. Ends the
// run when the current directory is needed and cannot be read.
char* find_executable(const char* name);

// 1 when path names an entry whose permission mode carries the owner-execute bit, else 0.
int check_executable(const char* path);

// Adds the owner-execute bit to path's permission mode: 0 when nothing needed changing or the
// change succeeded, otherwise what the permission-change call gave.
int make_executable(const char* path);

// A fresh heap copy of path (null for null): there are no links to follow on this platform.
char* resolve_links(const char* path);
