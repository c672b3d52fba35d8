// POSIX only: the retried start for the host's tests and fixtures (see start_retry.h).
#pragma once

#include <spawn.h>

// posix_spawn, made again while the call fails: it reports a start that did not happen, a
// program that cannot be executed included. Its result is posix_spawn's, that of the last start.
int posix_spawn_retrying(pid_t* pid, const char* path, const posix_spawn_file_actions_t* actions,
                         const posix_spawnattr_t* attributes, char* const argv[],
                         char* const envp[]);
