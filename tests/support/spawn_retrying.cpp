/*
 * Makes the platform's contained spawn through start_with_retries and reports the outcome as a
 * status and errno.
 */
#include <errno.h>
#include <string.h>

#include "platform/runtime.h"
#include "tests/support/start_retry.h"

intptr_t spawn_contained_and_wait_retrying(const char* path, const char* const* argv,
                                           const std::function<bool()>& program_ran) {
  intptr_t status = -1;
  int error = 0;
  start_with_retries(path, [&] {
    platform::ProgramRun run =
        platform::spawn_contained_and_wait(path, argv, platform::TextForm::ansi);
    status = run.started ? static_cast<intptr_t>(run.exit_code) : -1;
    error = run.error;
    // A sign that the program ran ends the retries, though status stays -1.
    if (run.started || (program_ran && program_ran())) return std::string();
    return std::string(strerror(error));
  });
  // Set last, as writing the notes may change errno.
  errno = error;
  return status;
}
