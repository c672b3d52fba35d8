// Windows only: the environment and directories as the tests under Wine set them up.
#include <direct.h>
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

int make_directory(const char* name) { return _mkdir(name); }
