// A stand-in for the compiler that make-wrapper.exe runs for --compile: it checks what it was
// handed, as a compiler would read it, and writes its output. It ends with the status in
// STAND_IN_STATUS when that is set, as a compiler that fails; with 4 when a variable that
// make-wrapper keeps from compilers reached it; with 5 when it cannot read the part it was given.
// With STAND_IN_HOLD, a compiler that a user cuts off: it starts a child of its own, which makes
// the output and holds it open, writes the process ids of both on a line into the file
// STAND_IN_HOLD names and finishes the output two seconds on, unless it is ended first; neither
// takes Ctrl-C.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include <string>

namespace {

// The child: makes the output, open as a compiler's is while it writes, says that it is under
// way, and finishes the output two seconds on.
int write_late(const char* output, const char* marker) {
  FILE* made = fopen(output, "wb");
  if (made == nullptr) return 6;
  fputc('x', made);
  fflush(made);
  FILE* said = fopen(marker, "wb");
  if (said != nullptr) {
    fprintf(said, "%s %lu\n", getenv("STAND_IN_PARENT"), GetCurrentProcessId());
    fclose(said);
  }
  Sleep(2000);
  fputs(" late", made);
  return fclose(made) == 0 ? 0 : 6;
}

int hold(const std::string& output) {
  // It goes on through Ctrl-C, as a compiler busy with its work may, and so does its child: only
  // make-wrapper.exe's ending of it ends it.
  SetConsoleCtrlHandler(nullptr, TRUE);
  std::wstring line = GetCommandLineW();
  SetEnvironmentVariableA("STAND_IN_LATE", output.c_str());
  SetEnvironmentVariableA("STAND_IN_PARENT", std::to_string(GetCurrentProcessId()).c_str());
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child = {};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &child)) {
    return 7;
  }
  Sleep(INFINITE);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* late = getenv("STAND_IN_LATE")) return write_late(late, getenv("STAND_IN_HOLD"));
  if (const char* status = getenv("STAND_IN_STATUS")) return atoi(status);
  if (getenv("CPATH") != nullptr) return 4;
  std::string part, output;
  for (int i = 1; i < argc; ++i) {
    std::string word = argv[i];
    if (word == "-o" && i + 1 < argc) output = argv[++i];
    if (word.size() > 4 && word.compare(word.size() - 4, 4, ".cpp") == 0) part = word;
  }
  if (getenv("STAND_IN_HOLD") != nullptr) return hold(output);
  FILE* source = fopen(part.c_str(), "rb");
  if (source == nullptr || fgetc(source) == EOF) return 5;
  fclose(source);
  FILE* made = fopen(output.c_str(), "wb");
  if (made == nullptr) return 6;
  // Every word it was given, one a line, for the test to read back.
  for (int i = 1; i < argc; ++i) fprintf(made, "%s\n", argv[i]);
  return fclose(made) == 0 ? 0 : 6;
}
