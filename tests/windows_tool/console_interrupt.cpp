// Cuts a Windows program off as a user does with Ctrl-C, which Wine delivers to the programs of a
// console: it starts COMMAND in a console of its own, waits until the file MARKER exists, joins
// that console and sends it Ctrl-C. It prints "ended HHHHHHHH", the program's exit code, and
// ends with 0; with 1 when the program is not cut off within 20 seconds, which it then ends.
//
// usage: console_interrupt MARKER COMMAND
#include <stdio.h>
#include <windows.h>

#include <string>

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 2;
  std::wstring line = argv[2];
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr,
                      nullptr, &startup, &process)) {
    printf("cannot start: error %lu\n", GetLastError());
    return 2;
  }
  for (int tries = 0; tries < 3000 && GetFileAttributesW(argv[1]) == INVALID_FILE_ATTRIBUTES;
       ++tries) {
    Sleep(10);
  }
  // Joined to the program's console, this program ignores the Ctrl-C it sends there.
  FreeConsole();
  if (!AttachConsole(process.dwProcessId) || !SetConsoleCtrlHandler(nullptr, TRUE) ||
      !GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) {
    printf("cannot send Ctrl-C: error %lu\n", GetLastError());
  }
  DWORD waited = WaitForSingleObject(process.hProcess, 20000);
  if (waited != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 9);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  printf("ended %08lX\n", code);
  return waited == WAIT_OBJECT_0 ? 0 : 1;
}
