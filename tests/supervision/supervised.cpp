// supervised: a program behind a wrapper whose life the supervision tests follow.
//
//   supervised READY RELEASE MODE
//
// Once set up it writes the file READY, whole or not at all, then waits until the file RELEASE
// exists and ends with 77; after a minute without it, it gives up and ends with 3. READY holds
// "pid N", then "child N" in the modes that start a child, then, on POSIX, "SIGINT default" or
// "SIGINT ignored" and the same for SIGQUIT, as the program found them at its start.
//
//   wait                    an interrupt has the system's default effect
//   catch                   it handles an interrupt itself (Ctrl-C or Ctrl-Break on Windows,
//                           SIGINT or SIGQUIT on POSIX) and ends with 42
//   leave-child             it first starts a copy of itself, "supervised READY.child
//                           RELEASE.child wait", and waits until the copy is ready
//   leave-breakaway-child   the same, with the copy started outside the program's job (Windows)
//
// Built for Windows and for the host.
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <utility>

#ifdef _WIN32
#include <windows.h>

#include "tests/support/start_retry_windows.h"
#else
#include <spawn.h>
#include <time.h>
#include <unistd.h>

#include "tests/support/start_retry_posix.h"
extern char** environ;
#endif

namespace {

constexpr int released_status = 77;
constexpr int caught_status = 42;
constexpr int gave_up_status = 3;
constexpr int usage_status = 125;
constexpr int poll_ms = 10;
constexpr int patience_ms = 60000;

volatile sig_atomic_t interrupted = 0;

bool file_exists(const std::string& path) {
  FILE* file = fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  fclose(file);
  return true;
}

void pause_briefly() {
#ifdef _WIN32
  Sleep(poll_ms);
#else
  timespec pause = {0, poll_ms * 1000000L};
  nanosleep(&pause, nullptr);
#endif
}

// Written beside READY and renamed over it, so that a reader never sees half of it.
bool write_ready(const std::string& path, const std::string& text) {
  std::string partial = path + ".partial";
  FILE* file = fopen(partial.c_str(), "wb");
  if (file == nullptr) return false;
  bool written = fputs(text.c_str(), file) >= 0;
  written = fclose(file) == 0 && written;
#ifdef _WIN32
  return written && MoveFileExA(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
#else
  return written && rename(partial.c_str(), path.c_str()) == 0;
#endif
}

#ifdef _WIN32
BOOL WINAPI note_console_interrupt(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  interrupted = 1;
  return TRUE;
}

void catch_interrupts() { SetConsoleCtrlHandler(note_console_interrupt, TRUE); }

unsigned long own_pid() { return GetCurrentProcessId(); }

std::string dispositions() { return ""; }

// The copy's process id, or 0 when it cannot be started.
unsigned long start_copy(const char* self, const std::string& ready, const std::string& release,
                         bool breakaway) {
  char module[MAX_PATH];
  if (GetModuleFileNameA(nullptr, module, sizeof module) == 0) return 0;
  std::string line = std::string("\"") + self + "\" \"" + ready + "\" \"" + release + "\" wait";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  DWORD flags = breakaway ? CREATE_BREAKAWAY_FROM_JOB : 0;
  std::string error;
  if (!create_process_retrying(module, line, false, flags, nullptr, nullptr, &startup, &process,
                               &error)) {
    fprintf(stderr, "supervised: cannot start a copy: %s\n", error.c_str());
    return 0;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return process.dwProcessId;
}
#else
void note_signal(int) { interrupted = 1; }

void catch_interrupts() {
  struct sigaction action = {};
  action.sa_handler = note_signal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGQUIT, &action, nullptr);
}

unsigned long own_pid() { return static_cast<unsigned long>(getpid()); }

std::string dispositions() {
  std::string text;
  for (auto [number, name] : {std::pair{SIGINT, "SIGINT"}, std::pair{SIGQUIT, "SIGQUIT"}}) {
    struct sigaction action;
    sigaction(number, nullptr, &action);
    text += std::string(name) + (action.sa_handler == SIG_IGN ? " ignored\n" : " default\n");
  }
  return text;
}

unsigned long start_copy(const char* self, const std::string& ready, const std::string& release,
                         bool) {
  const char* argv[] = {self, ready.c_str(), release.c_str(), "wait", nullptr};
  pid_t child;
  if (posix_spawn_retrying(&child, "/proc/self/exe", nullptr, nullptr, const_cast<char**>(argv),
                           environ) != 0) {
    fprintf(stderr, "supervised: cannot start a copy\n");
    return 0;
  }
  return static_cast<unsigned long>(child);
}
#endif

// Waits for the file; false when patience runs out or an interrupt was caught.
bool wait_for_file(const std::string& path) {
  for (int waited = 0; waited < patience_ms; waited += poll_ms) {
    if (interrupted || file_exists(path)) return !interrupted;
    pause_briefly();
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: supervised READY RELEASE MODE\n");
    return usage_status;
  }
  const std::string ready = argv[1];
  const std::string release = argv[2];
  const std::string mode = argv[3];
  const std::string found = dispositions();
  std::string report = "pid " + std::to_string(own_pid()) + "\n";
  if (mode == "catch") {
    catch_interrupts();
  } else if (mode == "leave-child" || mode == "leave-breakaway-child") {
    unsigned long child =
        start_copy(argv[0], ready + ".child", release + ".child", mode == "leave-breakaway-child");
    if (child == 0 || !wait_for_file(ready + ".child")) return usage_status;
    report += "child " + std::to_string(child) + "\n";
  } else if (mode != "wait") {
    fprintf(stderr, "supervised: unknown mode %s\n", mode.c_str());
    return usage_status;
  }
  if (!write_ready(ready, report + found)) {
    fprintf(stderr, "supervised: cannot write %s\n", ready.c_str());
    return usage_status;
  }
  if (wait_for_file(release)) return released_status;
  return interrupted ? caught_status : gave_up_status;
}
