// Windows only: the environment and directories as the tests under Wine set them up.
#include <direct.h>
#include <errno.h>
#include <string.h>
#include <windows.h>

#include "tests/support/test_process.h"

void put_test_variable(const char* name, const char* value) {
  std::string entry = std::string(name) + "=" + (value != nullptr ? value : "");
  // msvcrt copies the entry into its own environment and the process block; "NAME=" removes.
  if (value == nullptr || value[0] != '\0') {
    _putenv(entry.c_str());
    return;
  }
  // Only the block can hold an empty value; the runtime of a program started now reads it.
  SetEnvironmentVariableA(name, "");
}

void make_test_directory(const std::string& name) {
  if (_mkdir(name.c_str()) != 0 && errno != EEXIST) {
    ADD_FAILURE() << "cannot make " << name << ": " << strerror(errno);
  }
}

void enter_test_directory(const std::string& name) {
  if (_chdir(name.c_str()) != 0) {
    ADD_FAILURE() << "cannot enter " << name << ": " << strerror(errno);
  }
}

void remove_test_directory(const std::string& name) {
  if (_rmdir(name.c_str()) != 0) {
    ADD_FAILURE() << "cannot remove " << name << ": " << strerror(errno);
  }
}
