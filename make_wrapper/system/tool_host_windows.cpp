// make-wrapper's system calls on Windows. Only code that knows the system lives here. Every path
// and every word is UTF-8 in the tool and UTF-16 at the system's wide calls, so no code page
// changes a byte.
#include <stdint.h>
#include <string.h>
#include <windows.h>
#include <winioctl.h>

#include <algorithm>
#include <utility>

#include "make_wrapper/system/tool_host.h"

namespace tool_host {

const char* const path_separators = "\\/";
const bool native_paths_are_windows = true;

namespace {

std::wstring wide(const std::string& text) {
  if (text.empty()) return L"";
  int length =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring result(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(),
                      length);
  return result;
}

std::string narrow(const wchar_t* text, size_t size) {
  if (size == 0) return "";
  int length =
      WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(size), nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(size), result.data(), length, nullptr,
                      nullptr);
  return result;
}

std::string narrow(const std::wstring& text) { return narrow(text.data(), text.size()); }

HANDLE open_existing(const std::string& path, DWORD access, DWORD flags) {
  return CreateFileW(wide(path).c_str(), access,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     flags | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

std::error_code system_error(DWORD error) {
  return {static_cast<int>(error), std::system_category()};
}

// The last error as the error of a call that failed, none when it did not.
std::error_code result_of(bool done) {
  return done ? std::error_code() : system_error(GetLastError());
}

}  // namespace

std::string error_text(std::error_code error) {
  wchar_t* words = nullptr;
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(error.value()), 0, reinterpret_cast<wchar_t*>(&words), 0,
      nullptr);
  std::string text = length > 0 ? narrow(words, length) : "error " + std::to_string(error.value());
  if (words != nullptr) LocalFree(words);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.pop_back();
  }
  return text;
}

bool is_missing_error(std::error_code error) {
  return error.value() == ERROR_FILE_NOT_FOUND || error.value() == ERROR_PATH_NOT_FOUND;
}

// A running program's file is open without the sharing that a replacement or removal needs.
bool is_in_use_error(std::error_code error) {
  return error.value() == ERROR_ACCESS_DENIED || error.value() == ERROR_SHARING_VIOLATION;
}

// Wine has no attributes for what a POSIX directory holds that is no file or directory (a FIFO,
// a socket, a device) and says so as an invalid parameter: something stands there all the same.
FileKind kind_at(const std::string& path) {
  DWORD attributes = GetFileAttributesW(wide(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    return GetLastError() == ERROR_INVALID_PARAMETER ? FileKind::other : FileKind::none;
  }
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return FileKind::symbolic_link;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return FileKind::directory;
  return FileKind::regular;
}

FileKind kind_behind(const std::string& path) {
  HANDLE file = open_existing(path, 0, 0);
  if (file == INVALID_HANDLE_VALUE) return FileKind::none;
  FileKind kind = FileKind::other;
  BY_HANDLE_FILE_INFORMATION information;
  if (GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &information)) {
    bool directory = information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
    kind = directory ? FileKind::directory : FileKind::regular;
  }
  CloseHandle(file);
  return kind;
}

// Windows grants or refuses a file's making by its access lists, which only an attempt reads: a
// file of this process's own is made there, and is gone as it is closed, or at the process's end.
bool may_write_in(const std::string& dir) {
  if (kind_behind(dir) != FileKind::directory) return false;
  std::wstring probe =
      wide(dir) + L"\\.make-wrapper-probe." + std::to_wstring(GetCurrentProcessId());
  HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    return error != ERROR_ACCESS_DENIED && error != ERROR_WRITE_PROTECT;
  }
  CloseHandle(file);
  return true;
}

std::error_code identity_of(const std::string& path, FileIdentity* identity) {
  HANDLE file = open_existing(path, 0, 0);
  if (file == INVALID_HANDLE_VALUE) return system_error(GetLastError());
  BY_HANDLE_FILE_INFORMATION information;
  std::error_code error = result_of(GetFileInformationByHandle(file, &information));
  if (!error) {
    *identity = {information.dwVolumeSerialNumber,
                 (static_cast<unsigned long long>(information.nFileIndexHigh) << 32) |
                     information.nFileIndexLow};
  }
  CloseHandle(file);
  return error;
}

namespace {

std::error_code full_path_of(const std::wstring& path, std::wstring* full) {
  for (DWORD size = MAX_PATH;;) {
    full->assign(size, L'\0');
    DWORD length = GetFullPathNameW(path.c_str(), size, full->data(), nullptr);
    if (length == 0) return system_error(GetLastError());
    if (length < size) {
      full->resize(length);
      return {};
    }
    // Too small a buffer: length is the size it needs, with the terminator.
    size = length;
  }
}

// The name of the open file as the volume holds it, each component in its own spelling and its
// links followed, in the form its callers gave it: "C:\x" or "\\server\share\x".
std::wstring final_name_of(HANDLE file) {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = GetFinalPathNameByHandleW(file, name.data(), static_cast<DWORD>(name.size()),
                                             FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) return L"";
    if (length < name.size()) {
      name.resize(length);
      break;
    }
    name.resize(length + 1);
  }
  if (name.starts_with(L"\\\\?\\UNC\\")) return L"\\" + name.substr(7);
  if (name.starts_with(L"\\\\?\\")) return name.substr(4);
  return name;
}

// Where the components after the root of a full path begin: after "C:\", or after
// "\\server\share\".
size_t first_component(const std::wstring& full) {
  if (!full.starts_with(L"\\\\")) return std::min<size_t>(3, full.size());
  size_t server_end = full.find(L'\\', 2);
  if (server_end == std::wstring::npos) return full.size();
  size_t share_end = full.find(L'\\', server_end + 1);
  return share_end == std::wstring::npos ? full.size() : share_end + 1;
}

}  // namespace

// GetFullPathNameW takes "." and ".." by name, as every Windows call does; the longest leading
// part that exists then gets its name from the volume.
std::error_code resolved_path(const std::string& path, std::string* resolved) {
  std::wstring full;
  if (std::error_code error = full_path_of(wide(path), &full)) return error;
  size_t root = first_component(full);
  for (size_t end = full.size();;) {
    HANDLE file = CreateFileW(full.substr(0, end).c_str(), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      std::wstring named = final_name_of(file);
      CloseHandle(file);
      if (named.empty()) break;
      std::wstring rest = full.substr(end);
      if (!rest.empty() && rest[0] != L'\\' && !named.ends_with(L'\\')) named += L'\\';
      if (rest.starts_with(L'\\') && named.ends_with(L'\\')) rest.erase(0, 1);
      *resolved = narrow(named + rest);
      return {};
    }
    if (end <= root) break;
    size_t separator = full.rfind(L'\\', end - 1);
    end = separator == std::wstring::npos || separator < root ? root : separator;
  }
  *resolved = narrow(full);
  return {};
}

namespace {

// Names as the file system compares them: ordinally, in the case its table folds them to.
bool same_ignoring_case(const std::string& a, const std::string& b) {
  std::wstring one = wide(a), other = wide(b);
  return CompareStringOrdinal(one.data(), static_cast<int>(one.size()), other.data(),
                              static_cast<int>(other.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

bool same_file(const std::string& a, const std::string& b) {
  FileIdentity first, second;
  bool first_there = !identity_of(a, &first);
  bool second_there = !identity_of(b, &second);
  if (first_there || second_there) return first_there && second_there && first == second;
  // A path that the system cannot place compares as it is given.
  std::string resolved_a, resolved_b;
  if (resolved_path(a, &resolved_a)) resolved_a = a;
  if (resolved_path(b, &resolved_b)) resolved_b = b;
  return same_ignoring_case(resolved_a, resolved_b);
}

std::string spelled_as_windows_finds(const std::string& path) { return path; }

namespace {

// The path that Wine's file calls give the POSIX path posix, empty when no drive reaches it.
std::string windows_name_under_wine(const std::string& posix) {
  std::string windows;
  return wine_windows_name(posix, &windows) ? "" : windows;
}

// The components of the POSIX path posix, each with the POSIX path of the directory before it,
// as the look-ups below walk them; empty ones and "." left out.
std::vector<std::pair<std::string, std::string>> posix_walk(const std::string& posix) {
  std::vector<std::pair<std::string, std::string>> walk;
  std::string dir = "/";
  for (size_t at = 1; at < posix.size();) {
    size_t end = std::min(posix.find('/', at), posix.size());
    std::string name = posix.substr(at, end - at);
    at = end + 1;
    if (name.empty() || name == ".") continue;
    walk.emplace_back(dir, name);
    dir += (dir.ends_with('/') ? "" : "/") + name;
  }
  return walk;
}

}  // namespace

// Wine finds a name in any case, but lists each as it stands on disk: a component that the
// directory before it lists only in another case is not there as spelled. Wine lists no entry
// of its prefix's own directory, which so counts as spelled.
bool posix_missing_as_spelled(const std::string& posix) {
  if (!posix.starts_with('/') || posix.find("/../") != std::string::npos ||
      posix.ends_with("/..")) {
    return false;
  }
  std::string whole = windows_name_under_wine(posix);
  if (whole.empty()) return false;
  if (kind_behind(whole) == FileKind::none) return true;
  for (const auto& [dir, name] : posix_walk(posix)) {
    std::string listed = windows_name_under_wine(dir);
    if (listed.empty()) return false;
    if (listed.ends_with('\\')) listed.pop_back();
    std::vector<std::string> names;
    // A directory that Wine does not list, as its prefix's own, holds no name in another case.
    if (names_in_directory(listed, &names)) names.clear();
    if (std::find(names.begin(), names.end(), name) == names.end() &&
        std::any_of(names.begin(), names.end(),
                    [&](const std::string& other) { return same_ignoring_case(other, name); })) {
      return true;
    }
  }
  return false;
}

std::error_code own_file(std::string* path) {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) return system_error(GetLastError());
    if (length < name.size()) {
      *path = narrow(name.data(), length);
      return {};
    }
    name.resize(name.size() * 2);
  }
}

std::string variable(const char* name) {
  std::wstring key = wide(name);
  DWORD size = GetEnvironmentVariableW(key.c_str(), nullptr, 0);
  if (size == 0) return "";
  std::wstring value(size, L'\0');
  DWORD length = GetEnvironmentVariableW(key.c_str(), value.data(), size);
  value.resize(length < size ? length : 0);
  return narrow(value);
}

std::string system_name() { return ""; }

// The directories of path are separated by ";", and a program's file is named with ".exe".
std::string find_on_search_path(const std::string& program, const std::string& path) {
  size_t at = 0;
  while (at <= path.size()) {
    size_t end = std::min(path.find(';', at), path.size());
    std::string dir = path.substr(at, end - at);
    at = end + 1;
    if (dir.empty()) continue;
    std::string candidate = dir + "\\" + program + ".exe";
    if (kind_behind(candidate) == FileKind::regular) return candidate;
  }
  return "";
}

unsigned long process_id() { return GetCurrentProcessId(); }

namespace {

// Held while a new file is open: a run cut off waits for it, so that no file of the run is open
// when the run removes its files, and none is made after.
SRWLOCK open_files = SRWLOCK_INIT;

std::error_code write_and_close(HANDLE file, const std::vector<std::string_view>& pieces) {
  bool whole = true;
  for (std::string_view text : pieces) {
    size_t done = 0;
    while (done < text.size()) {
      DWORD piece = static_cast<DWORD>(std::min<size_t>(text.size() - done, 1 << 20));
      DWORD written = 0;
      if (!WriteFile(file, text.data() + done, piece, &written, nullptr) || written == 0) break;
      done += written;
    }
    whole = done == text.size();
    if (!whole) break;
  }
  DWORD error = GetLastError();
  bool closed = CloseHandle(file);
  if (!whole) return system_error(error);
  return result_of(closed);
}

}  // namespace

std::error_code write_new_file(const std::string& path, const std::vector<std::string_view>& pieces,
                               bool) {
  std::wstring name = wide(path);
  AcquireSRWLockExclusive(&open_files);
  HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  std::error_code error =
      file == INVALID_HANDLE_VALUE ? system_error(GetLastError()) : write_and_close(file, pieces);
  ReleaseSRWLockExclusive(&open_files);
  return error;
}

namespace {

// Reads a file on disk into *text, up to limit bytes; a directory, a device or a pipe is an
// error.
std::error_code read_regular(const std::string& path, size_t limit, std::string* text) {
  HANDLE file = open_existing(path, GENERIC_READ, 0);
  if (file == INVALID_HANDLE_VALUE) return system_error(GetLastError());
  BY_HANDLE_FILE_INFORMATION information;
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &information) ||
      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    CloseHandle(file);
    return system_error(ERROR_INVALID_PARAMETER);
  }
  char buffer[65536];
  DWORD got = 0;
  bool read = true;
  while (text->size() < limit &&
         (read = ReadFile(file, buffer,
                          static_cast<DWORD>(std::min<size_t>(sizeof buffer, limit - text->size())),
                          &got, nullptr)) &&
         got > 0) {
    text->append(buffer, got);
  }
  DWORD error = GetLastError();
  CloseHandle(file);
  return read ? std::error_code() : system_error(error);
}

}  // namespace

std::error_code read_regular_file(const std::string& path, std::string* text) {
  return read_regular(path, SIZE_MAX, text);
}

std::error_code read_file_head(const std::string& path, size_t size, std::string* head) {
  return read_regular(path, size, head);
}

std::error_code replace_file(const std::string& from, const std::string& to) {
  return result_of(MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING));
}

// Windows has no such move: its callers take another way.
std::error_code exchange_files(const std::string&, const std::string&) {
  return system_error(ERROR_CALL_NOT_IMPLEMENTED);
}

std::error_code names_in_directory(const std::string& dir, std::vector<std::string>* names) {
  names->clear();
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW(wide(dir + "\\*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return system_error(GetLastError());
  do {
    std::string name = narrow(entry.cFileName);
    if (name != "." && name != "..") names->push_back(name);
  } while (FindNextFileW(search, &entry));
  DWORD error = GetLastError();
  FindClose(search);
  return error == ERROR_NO_MORE_FILES ? std::error_code() : system_error(error);
}

std::error_code link_file(const std::string& from, const std::string& to) {
  return result_of(CreateHardLinkW(wide(to).c_str(), wide(from).c_str(), nullptr));
}

namespace {

// path in UTF-16 into a buffer of the caller's: the clean-up of a run cut off allocates nothing.
bool wide_into(const char* path, wchar_t* buffer, int size) {
  return MultiByteToWideChar(CP_UTF8, 0, path, -1, buffer, size) > 0;
}

}  // namespace

std::error_code remove_file(const char* path) {
  wchar_t name[4097];
  if (!wide_into(path, name, 4097)) return system_error(GetLastError());
  return result_of(DeleteFileW(name));
}

std::error_code remove_directory(const char* path) {
  wchar_t name[4097];
  if (!wide_into(path, name, 4097)) return system_error(GetLastError());
  return result_of(RemoveDirectoryW(name));
}

std::error_code make_directory(const std::string& dir, bool* made) {
  *made = CreateDirectoryW(wide(dir).c_str(), nullptr);
  return *made || GetLastError() == ERROR_ALREADY_EXISTS ? std::error_code()
                                                         : system_error(GetLastError());
}

// GetTempPath takes TMP, then TEMP, then the user's profile, as every Windows program does.
std::error_code make_temporary_directory(const std::string& prefix, std::string* dir,
                                         std::string* parent) {
  wchar_t temporary[MAX_PATH + 1];
  DWORD length = GetTempPathW(MAX_PATH + 1, temporary);
  if (length == 0) return system_error(GetLastError());
  if (length > MAX_PATH) return system_error(ERROR_BUFFER_OVERFLOW);
  *parent = narrow(temporary, length);
  while (!parent->empty() && (parent->back() == '\\' || parent->back() == '/')) parent->pop_back();
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    std::string named = *parent + "\\" + prefix + "." + std::to_string(GetCurrentProcessId()) +
                        "-" + std::to_string(GetTickCount() + attempt);
    if (CreateDirectoryW(wide(named).c_str(), nullptr)) {
      *dir = named;
      return {};
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) return system_error(GetLastError());
  }
  return system_error(ERROR_ALREADY_EXISTS);
}

// A named mutex, one for each directory, which ends with the process that holds it. Its name is
// the directory's identity, so that every spelling of the directory (another drive, another
// case, a short name, a link) takes the same lock; a directory not there to ask takes the one
// of its full path, in upper case as the file system compares names, as a hash.
std::error_code lock_directory(const std::string& dir, Lock* lock) {
  std::wstring name = L"Local\\quarnel-make-wrapper-";
  if (FileIdentity identity; !identity_of(dir, &identity)) {
    name += std::to_wstring(identity.volume) + L"-" + std::to_wstring(identity.index);
  } else {
    std::string resolved;
    if (std::error_code error = resolved_path(dir, &resolved)) return error;
    std::wstring path = wide(resolved);
    LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, path.data(), static_cast<int>(path.size()),
                 path.data(), static_cast<int>(path.size()));
    uint64_t hash = 14695981039346656037ull;
    for (wchar_t c : path) hash = (hash ^ static_cast<uint16_t>(c)) * 1099511628211ull;
    name += L"path-" + std::to_wstring(hash);
  }
  HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
  if (mutex == nullptr) return system_error(GetLastError());
  // Abandoned by a run that ended while it held it, the mutex is this one's all the same.
  if (WaitForSingleObject(mutex, INFINITE) == WAIT_FAILED) {
    DWORD error = GetLastError();
    CloseHandle(mutex);
    return system_error(error);
  }
  *lock = {reinterpret_cast<intptr_t>(mutex)};
  return {};
}

void unlock(Lock lock) {
  if (lock.handle == -1) return;
  HANDLE mutex = reinterpret_cast<HANDLE>(static_cast<intptr_t>(lock.handle));
  ReleaseMutex(mutex);
  CloseHandle(mutex);
}

namespace {

// The console's interrupts come on a thread of their own. Held interrupts wait for this lock,
// which the run holds over what must not be cut in two.
SRWLOCK interrupts = SRWLOCK_INIT;
void (*clean_up_of_run)() = nullptr;
// The job of the program that run_program runs now, null when none runs: ending the job ends the
// program with whatever it started.
HANDLE volatile running_job = nullptr;
HANDLE volatile running_process = nullptr;

constexpr DWORD ended_by_interrupt = 0xC000013A;

// Ends the program that runs now and all that it started, and waits until none of them is left,
// so that none holds a file of the run open when the run removes it: a process ends after its
// termination returns, and what it started ends apart from it.
void end_running() {
  if (running_job != nullptr) {
    TerminateJobObject(running_job, ended_by_interrupt);
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting;
    while (QueryInformationJobObject(running_job, JobObjectBasicAccountingInformation, &accounting,
                                     sizeof accounting, nullptr) &&
           accounting.ActiveProcesses > 0) {
      Sleep(1);
    }
  }
  // Outside any job when the system gave it none.
  if (running_process != nullptr) {
    TerminateProcess(running_process, ended_by_interrupt);
    WaitForSingleObject(running_process, INFINITE);
  }
}

BOOL WINAPI clean_up_and_end(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) {
    return FALSE;
  }
  AcquireSRWLockExclusive(&interrupts);
  AcquireSRWLockExclusive(&open_files);
  end_running();
  if (clean_up_of_run != nullptr) clean_up_of_run();
  ExitProcess(ended_by_interrupt);
}

// One word of a command line, quoted so that the started program's runtime reads it back as it
// is: inside quotes, n backslashes before a quote become 2n + 1, and n before the closing quote
// 2n.
void append_quoted(std::wstring* line, const std::wstring& word) {
  if (!word.empty() && word.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    *line += word;
    return;
  }
  *line += L'"';
  size_t backslashes = 0;
  for (wchar_t c : word) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    line->append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    *line += c;
  }
  line->append(2 * backslashes, L'\\');
  *line += L'"';
}

std::wstring command_line_of(const std::vector<std::string>& command) {
  std::wstring line;
  for (const std::string& word : command) {
    if (!line.empty()) line += L' ';
    append_quoted(&line, wide(word));
  }
  return line;
}

// The environment block of this process less the variables named in dropped, whose names
// Windows compares without case.
std::wstring environment_less(std::span<const char* const> dropped) {
  std::wstring block;
  wchar_t* strings = GetEnvironmentStringsW();
  for (const wchar_t* entry = strings; *entry != L'\0'; entry += wcslen(entry) + 1) {
    std::wstring text = entry;
    bool drop = false;
    for (const char* name : dropped) {
      std::wstring key = wide(name) + L"=";
      drop = drop || (text.size() >= key.size() &&
                      CompareStringOrdinal(text.data(), static_cast<int>(key.size()), key.data(),
                                           static_cast<int>(key.size()), TRUE) == CSTR_EQUAL);
    }
    if (!drop) block += text + L'\0';
  }
  FreeEnvironmentStringsW(strings);
  return block + L'\0';
}

// Waits for process: its exit code, or -1 when it ended by an exception or could not be read.
int wait_for(HANDLE process) {
  WaitForSingleObject(process, INFINITE);
  DWORD code = 0;
  if (!GetExitCodeProcess(process, &code) || code >= 0xC0000000) return -1;
  return static_cast<int>(code);
}

// Starts command suspended inside a job of its own that ends with this process, so that nothing
// it starts outlives a run that is cut off; the system's code for why when it cannot start.
std::error_code start(const std::vector<std::string>& command, wchar_t* environment,
                      STARTUPINFOW* startup, PROCESS_INFORMATION* process) {
  std::wstring line = command_line_of(command);
  DWORD flags = CREATE_SUSPENDED | (environment != nullptr ? CREATE_UNICODE_ENVIRONMENT : 0);
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, flags, environment, nullptr,
                      startup, process)) {
    return system_error(GetLastError());
  }
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (job != nullptr) {
    SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    AssignProcessToJobObject(job, process->hProcess);
  }
  AcquireSRWLockExclusive(&interrupts);
  running_job = job;
  running_process = process->hProcess;
  ReleaseSRWLockExclusive(&interrupts);
  ResumeThread(process->hThread);
  CloseHandle(process->hThread);
  return {};
}

void forget_running(const PROCESS_INFORMATION& process) {
  AcquireSRWLockExclusive(&interrupts);
  if (running_job != nullptr) CloseHandle(running_job);
  running_job = nullptr;
  running_process = nullptr;
  ReleaseSRWLockExclusive(&interrupts);
  CloseHandle(process.hProcess);
}

}  // namespace

void clean_up_when_cut_off(void (*clean_up)()) {
  clean_up_of_run = clean_up;
  SetConsoleCtrlHandler(clean_up_and_end, TRUE);
}

void hold_interrupts() { AcquireSRWLockExclusive(&interrupts); }

void release_interrupts() { ReleaseSRWLockExclusive(&interrupts); }

ProgramRun run_program(const std::vector<std::string>& command,
                       std::span<const char* const> dropped) {
  std::wstring environment = environment_less(dropped);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (std::error_code error = start(command, environment.data(), &startup, &process)) {
    return {-1, error, false};
  }
  int status = wait_for(process.hProcess);
  forget_running(process);
  return {status, {}, false};
}

namespace {

// Reads what process writes into reading until it has ended and nothing is left, within bounds;
// what it passed is marked in *run. A pipe is read only as far as it holds bytes, so that no
// read waits past the time.
void read_bounded(HANDLE reading, HANDLE process, OutputBounds bounds, std::string* out,
                  ProgramRun* run) {
  ULONGLONG deadline = GetTickCount64() + bounds.milliseconds;
  char buffer[4096];
  for (;;) {
    DWORD waiting = 0;
    if (!PeekNamedPipe(reading, nullptr, 0, nullptr, &waiting, nullptr)) return;
    if (waiting > 0) {
      DWORD got = 0;
      if (!ReadFile(reading, buffer, std::min<DWORD>(waiting, sizeof buffer), &got, nullptr)) {
        return;
      }
      out->append(buffer, got);
      if (out->size() > bounds.bytes) {
        run->too_long = true;
        return;
      }
      continue;
    }
    ULONGLONG now = GetTickCount64();
    if (now >= deadline) {
      run->too_slow = true;
      return;
    }
    // Once the process has ended, what it wrote is in the pipe, or the pipe is closed.
    if (WaitForSingleObject(process, static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, 10))) ==
        WAIT_OBJECT_0) {
      if (!PeekNamedPipe(reading, nullptr, 0, nullptr, &waiting, nullptr) || waiting == 0) return;
    }
  }
}

}  // namespace

ProgramRun output_of(const std::vector<std::string>& command, OutputBounds bounds,
                     std::string* out) {
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  HANDLE reading = nullptr, writing = nullptr;
  if (!CreatePipe(&reading, &writing, &inherited, 0))
    return {-1, system_error(GetLastError()), true};
  SetHandleInformation(reading, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = writing;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process = {};
  std::error_code error = start(command, nullptr, &startup, &process);
  CloseHandle(writing);
  if (error) {
    CloseHandle(reading);
    return {-1, error, false};
  }
  ProgramRun run;
  read_bounded(reading, process.hProcess, bounds, out, &run);
  CloseHandle(reading);
  bool passed = run.too_slow || run.too_long;
  if (passed) {
    AcquireSRWLockExclusive(&interrupts);
    if (running_job != nullptr) TerminateJobObject(running_job, 1);
    TerminateProcess(process.hProcess, 1);
    ReleaseSRWLockExclusive(&interrupts);
  }
  int status = wait_for(process.hProcess);
  forget_running(process);
  run.status = passed ? -1 : status;
  return run;
}

namespace {

// Wine's own interfaces, which Windows lacks: kernel32 exports that convert a path between its
// Windows form and the host's as Wine's file calls do at the time of the call, through the
// prefix's drive links as they stand (a drive linked while Wine's server runs too), and a
// request of its mount manager that gives a drive's link as it stood when the server started.
using UnixFileName = char*(__cdecl*)(const wchar_t*);
using DosFileName = wchar_t*(__cdecl*)(const char*);
constexpr DWORD query_unix_drive = CTL_CODE(0x6d, 33, METHOD_BUFFERED, FILE_READ_ACCESS);
struct UnixDrive {
  ULONG size;
  ULONG type;
  ULONG fs_type;
  DWORD serial;
  ULONGLONG unix_dev;
  WCHAR letter;
  USHORT mount_point_offset;
  USHORT device_offset;
  USHORT label_offset;
};

template <typename Function>
Function wine_export(const char* name) {
  return reinterpret_cast<Function>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name)));
}

// The host's form of a Windows path as Wine names it; empty when Wine does not.
std::string unix_name_of(UnixFileName unix_file_name, const std::string& windows) {
  std::wstring path = wide(windows);
  char* named = unix_file_name(path.c_str());
  if (named == nullptr) return "";
  std::string posix = named;
  HeapFree(GetProcessHeap(), 0, named);
  return posix;
}

// Where the link of drive (a lower-case letter) pointed when Wine's server started; empty when
// the mount manager did not know the drive.
std::string drive_link(HANDLE manager, wchar_t letter) {
  UnixDrive asked = {};
  asked.letter = letter;
  alignas(UnixDrive) char answer[4096];
  DWORD got = 0;
  if (manager == INVALID_HANDLE_VALUE ||
      !DeviceIoControl(manager, query_unix_drive, &asked, sizeof asked, answer, sizeof answer, &got,
                       nullptr) ||
      got < sizeof(UnixDrive)) {
    return "";
  }
  const UnixDrive* drive = reinterpret_cast<const UnixDrive*>(answer);
  if (drive->mount_point_offset == 0 || drive->mount_point_offset >= got) return "";
  const char* target = answer + drive->mount_point_offset;
  return std::string(target, strnlen(target, got - drive->mount_point_offset));
}

std::string without_trailing_slashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

std::error_code wine_windows_name(const std::string& posix, std::string* windows) {
  auto dos_file_name = wine_export<DosFileName>("wine_get_dos_file_name");
  if (dos_file_name == nullptr) return system_error(ERROR_NOT_SUPPORTED);
  wchar_t* named = dos_file_name(posix.c_str());
  if (named == nullptr) return system_error(ERROR_PATH_NOT_FOUND);
  std::string name = narrow(named);
  HeapFree(GetProcessHeap(), 0, named);
  // A path that no drive reaches Wine names in its own namespace, \\?\unix\..., which no
  // Windows list can hold.
  if (name.starts_with("\\\\?\\")) return system_error(ERROR_PATH_NOT_FOUND);
  *windows = name;
  return {};
}

namespace {

// How long the host's resolution of a link may take, and how much of an answer it may give.
constexpr OutputBounds host_resolution_bounds = {10000, 65536};

// Wine runs a program that is no Windows one as a host program, detached: it hands its starter
// no handle to wait for or to end it by, and gives it a standard output only where that is a
// file (a pipe's is lost), and the host's PATH. So the host's shell ends the realpath it runs at
// the same time as the run stops waiting for it, and ends the answer it writes into a file of
// ours with a NUL, or writes a NUL alone when it has none. Its own errors are not the run's.
constexpr const char* resolution_script =
    "exec 2>/dev/null; timeout --foreground -s KILL \"$1\" realpath -ez -- \"$2\" || printf '\\0'";

// A file of this process's own for an answer, which the host program it is given to writes into,
// and which is gone once it is closed, whenever this process ends.
HANDLE answer_file() {
  wchar_t temporary[MAX_PATH + 1];
  DWORD length = GetTempPathW(MAX_PATH + 1, temporary);
  if (length == 0 || length > MAX_PATH) return INVALID_HANDLE_VALUE;
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    std::wstring name = std::wstring(temporary, length) + L"quarnel-make-wrapper-" +
                        std::to_wstring(GetCurrentProcessId()) + L"-" +
                        std::to_wstring(GetTickCount() + attempt) + L".answer";
    HANDLE file =
        CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherited, CREATE_NEW,
                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return INVALID_HANDLE_VALUE;
}

// What the host program writes into answer until it has written a NUL, within bounds: the text
// before it, empty when there is none by then. Each read is from the start, which moves no
// position that the host program's writes share.
std::string answer_in(HANDLE answer, OutputBounds bounds) {
  ULONGLONG deadline = GetTickCount64() + bounds.milliseconds;
  std::string text(bounds.bytes + 1, '\0');
  for (;;) {
    OVERLAPPED start = {};
    DWORD got = 0;
    if (!ReadFile(answer, text.data(), static_cast<DWORD>(text.size()), &got, &start) &&
        GetLastError() != ERROR_HANDLE_EOF) {
      return "";
    }
    size_t end = text.find('\0');
    if (end < got) return text.substr(0, end);
    if (got > bounds.bytes || GetTickCount64() >= deadline) return "";
    Sleep(1);
  }
}

// The directory that the POSIX path link reaches, as the host itself resolves it, through every
// link: an absolute POSIX path, empty when the host cannot say within its bounds.
std::string resolved_by_host(const std::string& link) {
  HANDLE answer = answer_file();
  if (answer == INVALID_HANDLE_VALUE) return "";
  OutputBounds bounds = host_resolution_bounds;
  std::wstring line = command_line_of({"\\\\?\\unix\\bin\\sh", "-c", resolution_script, "sh",
                                       std::to_string(bounds.milliseconds / 1000), link});
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = INVALID_HANDLE_VALUE;
  startup.hStdOutput = answer;
  startup.hStdError = INVALID_HANDLE_VALUE;
  PROCESS_INFORMATION process = {};
  std::string resolved;
  if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                     &process)) {
    // Should a Wine to come hand back a process after all, it is not waited for either.
    if (process.hThread != nullptr) CloseHandle(process.hThread);
    if (process.hProcess != nullptr) CloseHandle(process.hProcess);
    resolved = answer_in(answer, bounds);
  }
  CloseHandle(answer);
  return resolved.starts_with("/") ? resolved : "";
}

// Whether a component of the POSIX path posix is a symbolic link, which Wine's listings mark as
// a reparse point: each is asked for by its name in the directory before it, since Wine names
// a link to a drive's directory by that drive.
bool through_a_link(const std::string& posix) {
  for (const auto& [dir, name] : posix_walk(posix)) {
    std::string parent = windows_name_under_wine(dir);
    if (parent.empty()) return false;
    if (!parent.ends_with('\\')) parent += '\\';
    DWORD attributes = GetFileAttributesW(wide(parent + name).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
      return true;
    }
  }
  return false;
}

// Where drive's link points: as Wine's mount manager gave it when the server started, when that
// still reaches the directory that Wine's file calls reach for the drive now, through no
// symbolic link. Otherwise as the host resolves the link, when that reaches the same directory:
// for a drive linked or changed while the server runs, whose POSIX form no Windows call gives
// (Wine names its directory only through the link, ".../dosdevices/d:", which no list can
// hold), and for one whose link leads through others (a linked prefix, a ".." after a link),
// which the drives' mapping would take by name and the Linux tool names as they resolve. A drive
// that reaches nothing now, as its link did not either, keeps the link, a directory still to come.
// Empty when none of these.
std::string drive_root(HANDLE manager, const std::string& dosdevices, char letter) {
  const std::string root = {letter, ':', '\\'};
  std::string link = drive_link(manager, static_cast<wchar_t>(letter));
  std::string windows;
  std::string lexical = link.starts_with("/") ? link : dosdevices + "/" + link;
  bool link_reaches = !link.empty() && !wine_windows_name(lexical, &windows) &&
                      kind_behind(windows) != FileKind::none;
  bool as_linked = link_reaches && same_file(windows, root);
  if (as_linked && !through_a_link(lexical)) return link;
  if (kind_behind(root) != FileKind::directory) return link_reaches ? "" : link;
  std::string resolved = resolved_by_host(dosdevices + "/" + std::string{letter, ':'});
  if (resolved.empty() || wine_windows_name(resolved, &windows) || !same_file(windows, root)) {
    return as_linked ? link : "";
  }
  return resolved;
}

}  // namespace

void wine_drives(std::string* dosdevices,
                 std::vector<std::pair<std::string, std::string>>* drives) {
  dosdevices->clear();
  drives->clear();
  auto unix_file_name = wine_export<UnixFileName>("wine_get_unix_file_name");
  if (unix_file_name == nullptr) return;
  // Every drive but Z:, which Wine names "/" when it is the root, lies at ".../dosdevices/x:/".
  for (char letter = 'a'; letter <= 'z' && dosdevices->empty(); ++letter) {
    std::string root = without_trailing_slashes(unix_name_of(unix_file_name, {letter, ':', '\\'}));
    std::string link = {'/', letter, ':'};
    if (root.ends_with("/dosdevices" + link)) *dosdevices = root.substr(0, root.size() - 3);
  }
  if (dosdevices->empty()) return;
  HANDLE manager =
      CreateFileW(L"\\\\.\\MountPointManager", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    std::string root = drive_root(manager, *dosdevices, letter);
    if (!root.empty()) drives->emplace_back(std::string{letter, ':'}, root);
  }
  if (manager != INVALID_HANDLE_VALUE) CloseHandle(manager);
}

}  // namespace tool_host
