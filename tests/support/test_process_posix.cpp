// POSIX only: the environment and directories as the host's tests set them up.
#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/test_process.h"

void put_test_variable(const char* name, const char* value) {
  if (value == nullptr) {
    unsetenv(name);
  } else {
    setenv(name, value, 1);
  }
}

void make_test_directory(const std::string& name) {
  if (mkdir(name.c_str(), 0777) != 0 && errno != EEXIST) {
    ADD_FAILURE() << "cannot make " << name << ": " << strerror(errno);
  }
}

void enter_test_directory(const std::string& name) {
  if (chdir(name.c_str()) != 0) {
    ADD_FAILURE() << "cannot enter " << name << ": " << strerror(errno);
  }
}

void remove_test_directory(const std::string& name) {
  if (rmdir(name.c_str()) != 0) {
    ADD_FAILURE() << "cannot remove " << name << ": " << strerror(errno);
  }
}
