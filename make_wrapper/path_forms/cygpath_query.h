// Inside MSYS2 or Cygwin, the other form of a path comes from that system's own cygpath: it
// knows the installation's mounts, which no rule of ours can guess.
#pragma once

#include <string>

// The Windows form of an absolute POSIX path (to_windows) or the POSIX form of an absolute
// Windows path, as the cygpath program at cygpath answers it ("-w -a PATH", "-u -a PATH"); false
// with *problem set, naming the path, when cygpath cannot be started, fails, or answers other
// than one line.
bool ask_cygpath(const std::string& cygpath, const std::string& path, bool to_windows,
                 std::string* answer, std::string* problem);
