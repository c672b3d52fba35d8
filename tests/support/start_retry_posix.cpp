// POSIX only.
#include "tests/support/start_retry_posix.h"

#include <string.h>

#include "tests/support/start_retry.h"

int posix_spawn_retrying(pid_t* pid, const char* path, const posix_spawn_file_actions_t* actions,
                         const posix_spawnattr_t* attributes, char* const argv[],
                         char* const envp[]) {
  int error = 0;
  start_with_retries(path, [&] {
    // posix_spawn returns its error number rather than setting errno. Each attempt overwrites
    // error, so a start that succeeds after failures gives 0.
    error = posix_spawn(pid, path, actions, attributes, argv, envp);
    return error == 0 ? std::string() : std::string(strerror(error));
  });
  return error;
}
