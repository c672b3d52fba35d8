// Windows only.
#include "tests/support/start_retry_windows.h"

#include "tests/support/start_retry.h"

// On success process holds open handles to the new process and its first thread, which the caller
// must close.
bool create_process_retrying(const std::string& application, const std::string& line,
                             bool inherit_handles, DWORD flags, void* environment, const char* cwd,
                             STARTUPINFOA* startup, PROCESS_INFORMATION* process,
                             std::string* error, FILE* notes) {
  DWORD last_error = 0;
  bool created = start_with_retries(
      application,
      [&] {
        // Copied anew in each attempt, so that a retry starts from the line as given.
        std::string writable = line;  // CreateProcessA may write into the command line
        if (CreateProcessA(application.c_str(), writable.data(), nullptr, nullptr, inherit_handles,
                           flags, environment, cwd, startup, process))
          return std::string();
        // Fetched before the string work below, which may change it.
        last_error = GetLastError();
        return "error " + std::to_string(last_error);
      },
      notes);
  // error is written only when every start failed, and names the last code.
  if (!created) {
    *error = "starting " + application + " failed, error " + std::to_string(last_error);
  }
  return created;
}
