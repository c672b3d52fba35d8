// Inside MSYS2 or Cygwin, the other form of a path comes from that system's own cygpath: it
// knows the installation's mounts, which no rule of ours can guess.
#pragma once

#include <string>

#include "make_wrapper/problem.h"
#include "make_wrapper/system/tool_host.h"

// How long cygpath may take to answer, and how much: a path, even the longest, is far less; a
// cygpath that hangs or writes without end is ended.
inline constexpr tool_host::OutputBounds cygpath_bounds = {10000, 65536};

// The Windows form of an absolute POSIX path (to_windows) or the POSIX form of an absolute
// Windows path, as the cygpath program at cygpath answers it ("-w -a PATH", "-u -a PATH"); a
// usage error that names the path when cygpath cannot be started, fails, passes bounds, or
// answers other than one line that is an absolute path of the form asked for. Tests give bounds
// of their own, so that a limit's edge is tried from both sides in a second.
Problem ask_cygpath(const std::string& cygpath, const std::string& path, bool to_windows,
                    std::string* answer, tool_host::OutputBounds bounds = cygpath_bounds);
