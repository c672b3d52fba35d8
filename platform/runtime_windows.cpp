// Windows only: msvcrt's own calls behind the runtime seam, and the wrapper's watch over the
// program it starts.
#include <direct.h>
#include <errno.h>
#include <io.h>
#include <process.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "platform/runtime.h"
// Only the kernel and console calls are needed; the lean header halves the time a wrapper takes
// to compile.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "support/diagnostics.h"
#include "support/memory.h"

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

// Under a UTF-8 code page a character of two or three bytes is one UTF-16 unit and one of four
// bytes two; under a single-byte one every byte is one. The runtime converts each argument of a
// command line on its own, as this does.
size_t text_size(const char* text) {
  int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  return length > 0 ? static_cast<size_t>(length) - 1 : strlen(text);
}

// The system's limit for a command line and for a variable's value, terminator included. Under
// Wine a longer command line reaches the program cut to 32,766 characters, and a value of 32,767
// characters or more is stored as a few bytes of garbage or none, though the call succeeds.
const size_t command_line_limit = 32767;
const size_t variable_limit = 32767;

size_t variable_size(const char*, const char* value) { return text_size(value) + 1; }

// A path of the module file can take 32,767 UTF-16 units, up to three bytes each in the code
// page's form.
static constexpr DWORD runtime_module_name_most = 3 * 32767 + 1;

char* running_file() {
  for (DWORD size = MAX_PATH; size <= 2 * runtime_module_name_most; size *= 2) {
    char* name = static_cast<char*>(checked_alloc(size));
    DWORD length = GetModuleFileNameA(nullptr, name, size);
    // A name that fills the buffer was cut. Under Wine, a name whose code page bytes do not fit
    // comes back cut before the first character that does not, as a success: within the four
    // bytes of a character of the buffer's end.
    if (length > 0 && length + 4 < size) return name;
    free(name);
    if (length == 0) return nullptr;
  }
  return nullptr;
}

bool file_identity(const char* path, FileIdentity* identity) {
  // No access beyond the attributes, every kind of sharing, and directories as well as files.
  HANDLE file = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION information;
  BOOL known = GetFileInformationByHandle(file, &information);
  CloseHandle(file);
  if (!known) return false;
  identity->volume = information.dwVolumeSerialNumber;
  identity->index =
      static_cast<uint64_t>(information.nFileIndexHigh) << 32 | information.nFileIndexLow;
  return true;
}

// A copy in a block of its own, or null when there is no memory for it.
static char* runtime_copy(const char* text) {
  size_t size = strlen(text) + 1;
  char* copy = static_cast<char*>(malloc(size));
  return copy != nullptr ? static_cast<char*>(memcpy(copy, text, size)) : nullptr;
}

// The system's own normalisation, which every file call applies to a path before it looks at a
// file, so that its answer and the module name are alike exactly when the two reach one file. It
// reads the current directory from the process itself: under Wine no call goes to the server.
// Under \\?\ a path is handed on unchanged: "/" there is no separator and ".." no step back.
// Wine's ANSI call takes no path of MAX_PATH characters or more.
char* full_path(const char* path) {
  if (strncmp(path, "\\\\?\\", 4) == 0) return runtime_copy(path);
  DWORD size = MAX_PATH;
  // A second reading gets the size the first one asked for.
  for (int reading = 0; reading < 2; ++reading) {
    char* full = static_cast<char*>(malloc(size));
    if (full == nullptr) return nullptr;
    DWORD length = GetFullPathNameA(path, size, full, nullptr);
    if (length > 0 && length < size) return full;
    free(full);
    if (length == 0) return nullptr;
    size = length;
  }
  return nullptr;
}

// The loader's failures, with which a program that never ran its first instruction ends.
const char* exit_status_meaning(uint32_t status) {
  switch (status) {
    case 0xC0000135:
      return "a DLL the program needs was not found in the directories now in front of PATH";
    case 0xC0000139:
      return "a DLL it loaded lacks a function it imports: another build of that DLL came first";
    case 0xC000007B:
      return "the program or a DLL it loads is not built for this system (32-bit or 64-bit)";
    default:
      return nullptr;
  }
}

char* _getcwd(char* buffer, int size) { return ::_getcwd(buffer, size); }

const int current_directory_most = 3 * 32767 + 1;

// The system's count is of the code page's bytes; a directory that does not fit gives the size it
// needs. Wine gives no directory of more than 259 UTF-16 units this way and says the name is too
// long.
char* read_current_directory(char* buffer, int size) {
  DWORD length = GetCurrentDirectoryA(static_cast<DWORD>(size), buffer);
  if (length > 0 && length < static_cast<DWORD>(size)) return buffer;
  if (length > 0) {
    errno = ERANGE;
  } else {
    errno = GetLastError() == ERROR_FILENAME_EXCED_RANGE ? ENAMETOOLONG : EINVAL;
  }
  return nullptr;
}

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

// The image this process runs from, headers first, which the linker puts at the image's base.
extern "C" const char __ImageBase[];

static bool runtime_is_gui_program() {
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(__ImageBase);
  const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(__ImageBase + dos->e_lfanew);
  return headers->OptionalHeader.Subsystem == IMAGE_SUBSYSTEM_WINDOWS_GUI;
}

void ready_standard_stream(int fd) {
  static bool readied[3] = {};
  if (readied[fd] || !runtime_is_gui_program()) return;
  readied[fd] = true;
  // A file, a pipe or a console that the caller handed over is used as it is; the runtime keeps
  // a stream without one as a descriptor whose writes go nowhere.
  if (GetFileType(reinterpret_cast<HANDLE>(::_get_osfhandle(fd))) != FILE_TYPE_UNKNOWN) return;
  static int console = -1;
  if (console < 0) {
    // "Access denied" is a process that has a console already, as Wine gives a GUI program its
    // caller's.
    console = AttachConsole(ATTACH_PARENT_PROCESS) || GetLastError() == ERROR_ACCESS_DENIED;
  }
  if (console != 0) ::freopen("CONOUT$", "w", fd == 1 ? stdout : stderr);
}

}  // namespace platform
