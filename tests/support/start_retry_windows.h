// Windows only: the retried start for the tests and fixtures under Wine (see start_retry.h).
#pragma once

#include <stdio.h>
#include <windows.h>

#include <string>

// CreateProcessA(application, a copy of line, ...), made again while the call fails. On the last
// failure, false with error set to "starting APPLICATION failed, error N".
bool create_process_retrying(const std::string& application, const std::string& line,
                             bool inherit_handles, DWORD flags, void* environment, const char* cwd,
                             STARTUPINFOA* startup, PROCESS_INFORMATION* process,
                             std::string* error, FILE* notes = stderr);
