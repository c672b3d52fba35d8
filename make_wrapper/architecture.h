// An architecture make-wrapper makes wrappers for.
#pragma once

#include <string_view>

struct Architecture {
  const char* name;           // as --arch takes it
  const char* compiler;       // the compiler its common code was built with
  const char* runtime;        // windows or posix: which joined code and which flags
  const char* symbol_prefix;  // what the compiler puts in front of a C name: "_" on i686
};

// Whether its wrappers are Windows programs, rather than the host's stand-in for the tests.
inline bool is_windows(const Architecture& arch) {
  return std::string_view(arch.runtime) == "windows";
}
