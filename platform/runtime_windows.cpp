// Windows only: msvcrt's own calls behind the runtime seam, and the wrapper's watch over the
// program it starts.
#include "platform/runtime.h"

#include <direct.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
// Only the kernel and console calls are needed; the lean header halves the time a wrapper takes
// to compile.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "support/diagnostics.h"

namespace platform {

// Ctrl-C and Ctrl-Break reach every process on the console, the program and the wrapper alike.
// The program decides what they mean; the wrapper stays, waits and hands on the program's status.
// A handler function, unlike the ignore flag (a null handler), is not inherited: the program
// starts with whatever Ctrl-C setting the wrapper's caller gave the wrapper.
static BOOL WINAPI runtime_outlast_console_break(DWORD event) {
  return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
}

// Puts the wrapper into a job of its own, before any program starts, so that no program it
// starts ever runs outside it. Null when the job cannot be made or joined (inside a job that
// forbids nesting, for one): the run then goes on as it would without a job.
static HANDLE runtime_join_new_job() {
  HANDLE job = CreateJobObjectA(nullptr, nullptr);
  if (job != nullptr && AssignProcessToJobObject(job, GetCurrentProcess())) return job;
  DWORD error = GetLastError();
  if (job != nullptr) CloseHandle(job);
  debug_trace(
      __FILE__, __LINE__,
      "(runtime_join_new_job) cannot join a job, the program will outlive a killed wrapper: error %lu\n",
      error);
  return nullptr;
}

// The console handler and the job, set up once for every spawn of the process.
static HANDLE runtime_watch_job() {
  static bool prepared = false;
  static HANDLE job = nullptr;
  if (!prepared) {
    prepared = true;
    // Fails only when memory is exhausted; the run then goes on as it would without it.
    SetConsoleCtrlHandler(runtime_outlast_console_break, TRUE);
    job = runtime_join_new_job();
  }
  return job;
}

// With kill_on_close, every process in the job ends when its last handle, the wrapper's, closes:
// a killed wrapper takes the program and its children with it. The program's children may still
// break away on request, and without kill_on_close whatever is left in the job runs on. False
// when the job refuses the change.
static bool runtime_set_kill_on_close(HANDLE job, bool kill_on_close) {
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_BREAKAWAY_OK;
  if (kill_on_close) limits.BasicLimitInformation.LimitFlags |= JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
    return true;
  }
  debug_trace(__FILE__, __LINE__,
              "(runtime_set_kill_on_close) cannot %s kill-on-close: error %lu\n",
              kill_on_close ? "set" : "clear", GetLastError());
  return false;
}

intptr_t spawn_contained_and_wait(const char* path, const char* const* argv) {
  HANDLE job = runtime_watch_job();
  bool contained = job != nullptr && runtime_set_kill_on_close(job, true);
  intptr_t status = ::_spawnv(_P_WAIT, path, argv);
  // The program has ended on its own: what it left running on purpose outlives the wrapper, as
  // it would without one.
  if (contained) runtime_set_kill_on_close(job, false);
  return status;
}

char* _getcwd(char* buffer, int size) { return ::_getcwd(buffer, size); }

// _stat reduced to the permission mode. (mingw's headers make _stat a macro for the variant that
// matches time_t, which is why the seam gives this call a name of its own.)
int stat_mode(const char* path, unsigned short* mode) {
  struct ::_stat status;
  if (::_stat(path, &status) != 0) return -1;
  *mode = status.st_mode;
  return 0;
}

int _chmod(const char* path, int mode) { return ::_chmod(path, mode); }

int _setmode(int fd, int mode) { return ::_setmode(fd, mode); }

}  // namespace platform
