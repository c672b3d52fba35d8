// POSIX only: the environment and directories as the host's tests set them up.
#include <sys/stat.h>

#include "tests/support/test_process.h"

void put_test_variable(const char* name, const char* value) {
  if (value == nullptr) {
    unsetenv(name);
  } else {
    setenv(name, value, 1);
  }
}

int make_directory(const char* name) { return mkdir(name, 0777); }
