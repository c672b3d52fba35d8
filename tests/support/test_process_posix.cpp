// POSIX only: the environment as the host's tests set it up.
#include "tests/support/test_process.h"

void put_test_variable(const char* name, const char* value) {
  if (value == nullptr) {
    unsetenv(name);
  } else {
    setenv(name, value, 1);
  }
}
