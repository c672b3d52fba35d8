// make-wrapper.exe's seam cut off by a console event at the two moments that the event must wait
// for, each as the console delivers the event: on a new thread of the process's own at
// CtrlRoutine.
//   held   while the run holds interrupts over what must not be cut in two (the pair's moves):
//          the run finishes that part, and only then does its clean-up run.
//   open   while the run writes a work file: the clean-up waits until the file is closed, since
//          Windows removes no file that is open, and then removes it.
// Each ends the process as the event does, with 0xC000013A, which this program checks from
// outside: it starts itself for the case in DIR, a directory of the caller's, and prints
// "cut off as it should be", or what went wrong, ending with 0 or 1.
//
// usage: cut_off_probe EVENT CASE DIR    EVENT: ctrl-c, ctrl-break or close; CASE: held or open
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include <string>

#include "make_wrapper/system/tool_host.h"

namespace {

constexpr DWORD ended_by_interrupt = 0xC000013A;

std::string dir;
char work_file[4096];
char held_done[4096];
char cleaned[4096];

bool exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

void touch(const char* path, const char* text) {
  FILE* file = fopen(path, "wb");
  if (file == nullptr) return;
  fputs(text, file);
  fclose(file);
}

// The run's clean-up: it notes whether the held part was done before it ran, and removes the
// work file.
void clean_up() {
  touch(cleaned, exists(held_done) ? "after" : "before");
  tool_host::remove_file(work_file);
}

DWORD event_of(const char* name) {
  if (strcmp(name, "ctrl-c") == 0) return CTRL_C_EVENT;
  if (strcmp(name, "ctrl-break") == 0) return CTRL_BREAK_EVENT;
  return CTRL_CLOSE_EVENT;
}

HANDLE deliver(DWORD event) {
  auto routine = reinterpret_cast<LPTHREAD_START_ROUTINE>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "CtrlRoutine")));
  return CreateThread(nullptr, 0, routine, reinterpret_cast<void*>(static_cast<uintptr_t>(event)),
                      0, nullptr);
}

// The event comes while the part is held; the part is done once the event has waited a while.
int cut_off_while_held(DWORD event) {
  tool_host::hold_interrupts();
  HANDLE thread = deliver(event);
  WaitForSingleObject(thread, 300);
  touch(held_done, "");
  tool_host::release_interrupts();
  Sleep(INFINITE);
  return 1;
}

DWORD event_to_deliver;

DWORD WINAPI deliver_once_open(void*) {
  while (!exists(work_file)) Sleep(0);
  deliver(event_to_deliver);
  return 0;
}

// The event comes as soon as the work file is there, which it is while it is being written.
int cut_off_while_open(DWORD event) {
  event_to_deliver = event;
  CreateThread(nullptr, 0, deliver_once_open, nullptr, 0, nullptr);
  std::string text(64 << 20, 'x');
  tool_host::write_new_file(work_file, {text}, false);
  Sleep(INFINITE);
  return 1;
}

// Starts the case in a process of its own and checks how it ended and what it left.
int check(const char* event, const std::string& which) {
  std::string self;
  if (std::error_code error = tool_host::own_file(&self)) {
    printf("cannot name the probe's own file: %s\n", tool_host::error_text(error).c_str());
    return 1;
  }
  std::string line = "\"" + self + "\" run " + event + " " + which + " \"" + dir + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    printf("cannot start the case: error %lu\n", GetLastError());
    return 1;
  }
  if (WaitForSingleObject(process.hProcess, 20000) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 9);
    printf("not cut off within 20 seconds\n");
    return 1;
  }
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  std::string wrong;
  if (code != ended_by_interrupt) wrong += "; ended with " + std::to_string(code);
  if (exists(work_file)) wrong += "; the work file is left";
  FILE* said = fopen(cleaned, "rb");
  char when[16] = {};
  if (said == nullptr || fgets(when, sizeof when, said) == nullptr) wrong += "; no clean-up ran";
  if (said != nullptr) fclose(said);
  if (which == "held" && strcmp(when, "after") != 0) wrong += "; cleaned up before the held part";
  if (wrong.empty()) {
    printf("cut off as it should be\n");
    return 0;
  }
  printf("%s\n", wrong.c_str() + 2);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  bool run = argc == 5 && strcmp(argv[1], "run") == 0;
  if (argc != 4 && !run) return 2;
  const char* event = argv[run ? 2 : 1];
  std::string which = argv[run ? 3 : 2];
  dir = argv[run ? 4 : 3];
  snprintf(work_file, sizeof work_file, "%s\\work.partial", dir.c_str());
  snprintf(held_done, sizeof held_done, "%s\\held-part-done", dir.c_str());
  snprintf(cleaned, sizeof cleaned, "%s\\cleaned", dir.c_str());
  if (!run) return check(event, which);
  tool_host::clean_up_when_cut_off(clean_up);
  return which == "held" ? cut_off_while_held(event_of(event))
                         : cut_off_while_open(event_of(event));
}
