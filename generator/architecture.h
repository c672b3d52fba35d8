// An architecture make-wrapper makes wrappers for.
#pragma once

struct Architecture {
  const char* name;           // as --arch takes it
  const char* compiler;       // the compiler its common code was built with
  const char* runtime;        // windows or posix: which joined code and which flags
  const char* symbol_prefix;  // what the compiler puts in front of a C name: "_" on i686
};
