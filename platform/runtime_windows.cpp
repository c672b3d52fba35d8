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
#include "platform/wide_text.h"
// Only the kernel and console calls are needed; the lean header halves the time a wrapper takes
// to compile.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace platform {

// Ctrl-C and Ctrl-Break reach every process on the console, the program and the wrapper alike.
// The program decides what they mean; the wrapper stays, waits and hands on the program's status.
// A handler function, unlike the ignore flag (a null handler), is not inherited: the program
// starts with whatever Ctrl-C setting the wrapper's caller gave the wrapper.
static BOOL WINAPI runtime_outlast_console_break(DWORD event) {
  return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
}

// What GetCurrentProcess gives, a constant that names the calling process in every call that
// takes a process handle (the driver kit's NtCurrentProcess); naming it spares every wrapper an
// import.
static HANDLE const runtime_this_process = reinterpret_cast<HANDLE>(-1);

// The job that every program the process starts runs in, once joined, and the system's error
// code when it could not be.
static HANDLE runtime_job = nullptr;
static DWORD runtime_join_error = 0;

// Puts the wrapper into a job of its own, once, before any program starts, so that no program it
// starts ever runs outside it. False when the job cannot be made or joined (inside a job that
// forbids nesting, for one), for every program from then on.
static bool runtime_join_new_job() {
  static bool tried = false;
  if (tried) return runtime_job != nullptr;
  tried = true;
  HANDLE job = CreateJobObjectA(nullptr, nullptr);
  if (job != nullptr && AssignProcessToJobObject(job, runtime_this_process)) {
    runtime_job = job;
    return true;
  }
  runtime_join_error = GetLastError();
  if (job != nullptr) CloseHandle(job);
  return false;
}

// With kill_on_close, every process in the job ends when its last handle, the wrapper's, closes:
// a killed wrapper takes the program and its children with it. The program's children may still
// break away on request, and without kill_on_close whatever is left in the job runs on. False
// when the job refuses the change.
static bool runtime_set_kill_on_close(bool kill_on_close) {
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_BREAKAWAY_OK;
  if (kill_on_close) limits.BasicLimitInformation.LimitFlags |= JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  return SetInformationJobObject(runtime_job, JobObjectExtendedLimitInformation, &limits,
                                 sizeof limits);
}

bool contain_next_program(WatchFault* fault) {
  if (!runtime_join_new_job()) {
    *fault = {WatchStep::join_job, runtime_join_error};
    return false;
  }
  if (runtime_set_kill_on_close(true)) return true;
  *fault = {WatchStep::set_kill_on_close, GetLastError()};
  return false;
}

bool release_ended_program(WatchFault* fault) {
  if (runtime_set_kill_on_close(false)) return true;
  *fault = {WatchStep::clear_kill_on_close, GetLastError()};
  return false;
}

// text in the ANSI code page as UTF-16, in a fresh block from malloc; null when memory runs out
// or the text has no such form. No byte gives more than one unit.
static wchar_t* runtime_units_of_ansi(const char* text) {
  int size = static_cast<int>(strlen(text)) + 1;
  wchar_t* units = static_cast<wchar_t*>(malloc(static_cast<size_t>(size) * sizeof(wchar_t)));
  if (units != nullptr && MultiByteToWideChar(CP_ACP, 0, text, -1, units, size) > 0) return units;
  free(units);
  return nullptr;
}

// Windows' wide characters are UTF-16 units, which wide text reads and writes as char16_t; the
// blocks are handed between this code and msvcrt's wide calls, and neither reads them as the
// other's type.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide characters are UTF-16 units");

// Wide text as the system's wide characters, in a fresh block from malloc; null when memory runs
// out. No byte gives more than one unit.
static wchar_t* runtime_units_of_wide_text(const char* text) {
  wchar_t* units = static_cast<wchar_t*>(malloc((strlen(text) + 1) * sizeof(wchar_t)));
  if (units != nullptr) units_of_wide_text(text, reinterpret_cast<char16_t*>(units));
  return units;
}

// Started through the wide call whatever the form: for text in the ANSI code page msvcrt's
// narrow call makes the same units with the same conversion, so the program receives the same.
ProgramRun spawn_contained_and_wait(const char* path, const char* const* argv, TextForm form) {
  size_t count = 0;
  while (argv[count] != nullptr) ++count;
  wchar_t** units = static_cast<wchar_t**>(calloc(count + 1, sizeof(wchar_t*)));
  wchar_t* units_of_path = runtime_units_of_ansi(path);
  bool converted = units != nullptr && units_of_path != nullptr;
  for (size_t i = 0; converted && i < count; ++i) {
    bool ansi = i == 0 || form == TextForm::ansi;
    units[i] = ansi ? runtime_units_of_ansi(argv[i]) : runtime_units_of_wide_text(argv[i]);
    converted = units[i] != nullptr;
  }
  static bool outlasting = false;
  if (!outlasting) {
    outlasting = true;
    // Fails only when memory is exhausted; the run then goes on as it would without it.
    SetConsoleCtrlHandler(runtime_outlast_console_break, TRUE);
  }
  // Started and then awaited: the waiting spawn gives -1 for a start that failed and for a
  // program that ended with 0xFFFFFFFF alike, and sets the error number even when the start
  // happened.
  errno = ENOMEM;
  intptr_t process = converted ? ::_wspawnv(_P_NOWAIT, units_of_path, units) : -1;
  int code = 0;
  bool ended = process != -1 && ::_cwait(&code, process, _WAIT_CHILD) != -1;
  int error = errno;
  free(units_of_path);
  for (size_t i = 0; units != nullptr && i < count; ++i) free(units[i]);
  free(units);
  if (!ended) return {false, error, 0};
  return {true, 0, static_cast<uint32_t>(code)};
}

// msvcrt's own wide reading of the command line, which a program with a wide entry point gets;
// the last argument is its start-up settings, of which only the first, the allocation mode, is
// read. The mode given is the one a program starts with. Some builds of msvcrt return nothing, so
// the vector alone says whether the reading was made.
extern "C" void __wgetmainargs(int* count, wchar_t*** arguments, wchar_t*** environment,
                               int expand_wildcards, int* allocation_mode);

// Whether ansi, an argument of the narrow reading, gives back the units of the wide reading's.
static bool runtime_ansi_form_is_whole(const char* ansi, const wchar_t* wide) {
  wchar_t* units = runtime_units_of_ansi(ansi);
  if (units == nullptr) return false;
  size_t i = 0;
  while (units[i] == wide[i] && units[i] != 0) ++i;
  bool whole = units[i] == wide[i];
  free(units);
  return whole;
}

// The wide reading's count strings as wide text; null when memory runs out.
static char** runtime_wide_arguments(wchar_t** wide, int count) {
  char** arguments = static_cast<char**>(calloc(static_cast<size_t>(count) + 1, sizeof(char*)));
  for (int i = 0; arguments != nullptr && i < count; ++i) {
    size_t length = 0;
    while (wide[i][length] != 0) ++length;
    arguments[i] = wide_text_of_units(reinterpret_cast<const char16_t*>(wide[i]), length);
    if (arguments[i] == nullptr) return nullptr;
  }
  return arguments;
}

char** arguments_as_held(int argc, char** argv, int* count, TextForm* form) {
  int wide_count = 0;
  wchar_t** wide = nullptr;
  wchar_t** environment = nullptr;
  int allocation_mode = 0;
  // No wildcard expansion, as the narrow reading the wrapper started with has none.
  __wgetmainargs(&wide_count, &wide, &environment, 0, &allocation_mode);
  // The two readings split the same line by the same rules; where an ANSI form changed a blank,
  // a tab or a quote, their counts differ.
  bool whole = true;
  if (wide != nullptr) {
    whole = wide_count == argc;
    for (int i = 0; whole && i < argc; ++i) whole = runtime_ansi_form_is_whole(argv[i], wide[i]);
  }
  char** held = whole ? nullptr : runtime_wide_arguments(wide, wide_count);
  *count = held == nullptr ? argc : wide_count;
  *form = held == nullptr ? TextForm::ansi : TextForm::wide;
  return held == nullptr ? argv : held;
}

// Under a UTF-8 code page a character of two or three bytes is one UTF-16 unit and one of four
// bytes two; under a single-byte one every byte is one. The runtime converts each argument of a
// command line on its own, as this does.
size_t measure_text(const char* text) {
  int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  return length > 0 ? static_cast<size_t>(length) - 1 : strlen(text);
}

// The system's limit for a command line and for a variable's value, terminator included. Under
// Wine a longer command line reaches the program cut to 32,766 characters, and a value of 32,767
// characters or more is stored as a few bytes of garbage or none, though the call succeeds.
const size_t command_line_limit = 32767;
const size_t variable_limit = 32767;

size_t measure_variable(const char*, const char* value) { return measure_text(value) + 1; }

// The most bytes a path takes in the code page's form, terminator included: where long paths are
// allowed, 32,767 UTF-16 units, up to three bytes each under UTF-8. The module file and the
// current directory are such paths.
static constexpr DWORD runtime_path_most = 3 * 32767 + 1;

char* query_running_file() {
  for (DWORD size = MAX_PATH; size <= 2 * runtime_path_most; size *= 2) {
    char* name = static_cast<char*>(malloc(size));
    if (name == nullptr) {
      errno = ENOMEM;
      return nullptr;
    }
    DWORD length = GetModuleFileNameA(nullptr, name, size);
    // A name that fills the buffer was cut. Under Wine, a name whose code page bytes do not fit
    // comes back cut before the first character that does not, as a success: within the four
    // bytes of a character of the buffer's end.
    if (length > 0 && length + 4 < size) return name;
    free(name);
    if (length == 0) {
      errno = EINVAL;
      return nullptr;
    }
  }
  errno = ENAMETOOLONG;
  return nullptr;
}

bool read_file_identity(const char* path, FileIdentity* identity) {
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
char* make_full_path(const char* path) {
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
const char* describe_exit_status(uint32_t status) {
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

const int current_directory_most = runtime_path_most;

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
int read_file_mode(const char* path, unsigned short* mode) {
  struct ::_stat status;
  if (::_stat(path, &status) != 0) return -1;
  *mode = status.st_mode;
  return 0;
}

int _chmod(const char* path, int mode) { return ::_chmod(path, mode); }

int _stricmp(const char* a, const char* b) { return ::_stricmp(a, b); }

// Nothing between the failed write and this call makes a call of the system that fails. msvcrt
// reports a broken pipe as EPIPE and a closing one as EINVAL, and so does Wine a Unix pipe whose
// reader has ended (a caller's "| head"), whose write it fails as not connected; the system's
// error tells all three.
bool write_found_no_reader(int) {
  DWORD error = GetLastError();
  return error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED;
}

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
