// Cuts a Windows program off as a user does, by one of the console's events: it starts COMMAND in
// a console of its own, waits until the file MARKER holds a line, and delivers EVENT:
//   ctrl-c      Ctrl-C, pressed on that console: this program joins it and sends it there.
//   ctrl-break  Ctrl-Break, delivered as the console delivers it, on a thread of the program's
//               own started at CtrlRoutine. Wine 8 refuses GenerateConsoleCtrlEvent for it
//               (error 6 from a process on the program's console, with or without a process
//               group of its own); a program started with a process group of its own would
//               not see it either, since Wine's CtrlRoutine applies the group's ignored
//               Ctrl-C to every event.
//   close       the console's closing, delivered the same way, after which the system ends the
//               program once its handlers return, or after the five seconds it gives them. Wine
//               8 sends it never: ending a console's conhost leaves its programs running, and
//               closing a terminal ends Wine's programs by SIGHUP, which runs no handler.
// MARKER's line holds the process ids of what the program started that must end with it; each
// is opened before the event, so that no other process can take its number.
// It prints "ended HHHHHHHH", the program's exit code, "ended by the system" when the program
// still ran after the handlers of a close had returned, and "left running: PID" for each process
// of MARKER's that had not ended five seconds after the program, which it then ends. It ends
// with 0; with 1 when the program is not cut off within 20 seconds, which it then ends.
//
// usage: console_interrupt EVENT MARKER COMMAND
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

constexpr DWORD close_grace_ms = 5000;

// The process ids on MARKER's first line, once it has one: empty when it has none in time.
std::vector<DWORD> started_ids(const wchar_t* marker) {
  for (int tries = 0; tries < 3000; ++tries, Sleep(10)) {
    FILE* file = _wfopen(marker, L"rb");
    if (file == nullptr) continue;
    char line[256] = {};
    bool whole = fgets(line, sizeof line, file) != nullptr && strchr(line, '\n') != nullptr;
    fclose(file);
    if (!whole) continue;
    std::vector<DWORD> ids;
    for (char* at = line; *at != '\0' && *at != '\n';) {
      char* end = nullptr;
      unsigned long id = strtoul(at, &end, 10);
      if (end == at) break;
      ids.push_back(id);
      at = end;
    }
    return ids;
  }
  return {};
}

bool press_ctrl_c(DWORD pid) {
  // Joined to the program's console, this program ignores the Ctrl-C it sends there.
  FreeConsole();
  return AttachConsole(pid) && SetConsoleCtrlHandler(nullptr, TRUE) &&
         GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
}

// The console's own way of delivering an event: the process's handlers run on a new thread of
// its own at CtrlRoutine, which kernel32 has at one address in every process of its kind.
HANDLE deliver_as_the_console(HANDLE process, DWORD event) {
  auto routine = reinterpret_cast<LPTHREAD_START_ROUTINE>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "CtrlRoutine")));
  if (routine == nullptr) return nullptr;
  return CreateRemoteThread(process, nullptr, 0, routine,
                            reinterpret_cast<void*>(static_cast<uintptr_t>(event)), 0, nullptr);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) return 2;
  std::wstring event = argv[1];
  if (event != L"ctrl-c" && event != L"ctrl-break" && event != L"close") return 2;
  std::wstring line = argv[3];
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr,
                      nullptr, &startup, &process)) {
    printf("cannot start: error %lu\n", GetLastError());
    return 2;
  }
  std::vector<std::pair<DWORD, HANDLE>> started;
  for (DWORD id : started_ids(argv[2])) {
    HANDLE handle = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, id);
    if (handle == nullptr) printf("cannot follow %lu: error %lu\n", id, GetLastError());
    started.emplace_back(id, handle);
  }
  HANDLE thread = nullptr;
  bool delivered = event == L"ctrl-c"
                       ? press_ctrl_c(process.dwProcessId)
                       : (thread = deliver_as_the_console(
                              process.hProcess,
                              event == L"close" ? CTRL_CLOSE_EVENT : CTRL_BREAK_EVENT)) != nullptr;
  if (!delivered) printf("cannot deliver the event: error %lu\n", GetLastError());
  if (event == L"close" && thread != nullptr) {
    WaitForSingleObject(thread, close_grace_ms);
    if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) {
      printf("ended by the system\n");
      TerminateProcess(process.hProcess, STATUS_CONTROL_C_EXIT);
    }
  }
  if (thread != nullptr) CloseHandle(thread);
  DWORD waited = WaitForSingleObject(process.hProcess, 20000);
  if (waited != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 9);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  printf("ended %08lX\n", code);
  for (auto [id, handle] : started) {
    if (handle == nullptr) continue;
    if (WaitForSingleObject(handle, 5000) == WAIT_TIMEOUT) {
      printf("left running: %lu\n", id);
      TerminateProcess(handle, 9);
    }
    CloseHandle(handle);
  }
  return waited == WAIT_OBJECT_0 ? 0 : 1;
}
