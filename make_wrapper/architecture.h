// An architecture make-wrapper makes wrappers for.
#pragma once

// What an architecture's wrappers run on: Windows' runtime, or the host's stand-in for the tests.
// It says which joined code and which flags they take.
enum class Runtime { windows, posix };

struct Architecture {
  const char* name;      // as --arch takes it
  const char* compiler;  // the compiler its common code was built with
  Runtime runtime;
  const char* symbol_prefix;  // what the compiler puts in front of a C name: "_" on i686
};

// Whether its wrappers are Windows programs, rather than the host's stand-in for the tests.
inline bool is_windows(const Architecture& arch) { return arch.runtime == Runtime::windows; }
