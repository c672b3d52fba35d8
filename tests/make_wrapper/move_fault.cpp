// Preloaded into make-wrapper by its tests to do at one move what no run can be made to do on
// its own there: QN_MOVE_FAULT_TO names the destination, and QN_MOVE_FAULT says what happens
// just before the file is moved onto it: "fail" (the move fails with EIO, as an interrupted one
// does), a signal number (the signal is raised), or "hold" (the run writes QN_MOVE_FAULT_TO with
// ".held" and waits until a file of that name with ".go" appears).
#include <dlfcn.h>
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace {

// The compiler and the linker that the run starts are left alone.
[[gnu::constructor]] void leave_the_children_alone() { unsetenv("LD_PRELOAD"); }

bool exists(const char* path) { return access(path, F_OK) == 0; }

void hold(const char* destination) {
  char held[4096];
  char go[4096];
  snprintf(held, sizeof held, "%s.held", destination);
  snprintf(go, sizeof go, "%s.go", destination);
  fclose(fopen(held, "w"));
  while (!exists(go)) usleep(10000);
}

// What the fault does before a move onto to; false when the move is to fail.
bool fault_before_move(const char* to) {
  const char* destination = getenv("QN_MOVE_FAULT_TO");
  const char* fault = getenv("QN_MOVE_FAULT");
  if (destination == nullptr || fault == nullptr || strcmp(to, destination) != 0) return true;
  if (strcmp(fault, "fail") == 0) {
    errno = EIO;
    return false;
  }
  if (strcmp(fault, "hold") == 0) {
    hold(destination);
  } else {
    raise(atoi(fault));
  }
  return true;
}

}  // namespace

extern "C" int rename(const char* from, const char* to) {
  using rename_call = int (*)(const char*, const char*);
  static auto next = reinterpret_cast<rename_call>(dlsym(RTLD_NEXT, "rename"));
  return fault_before_move(to) ? next(from, to) : -1;
}

// The swap of two files, which moves a file onto each.
extern "C" int renameat2(int from_dir, const char* from, int to_dir, const char* to,
                         unsigned flags) {
  using renameat2_call = int (*)(int, const char*, int, const char*, unsigned);
  static auto next = reinterpret_cast<renameat2_call>(dlsym(RTLD_NEXT, "renameat2"));
  return fault_before_move(to) ? next(from_dir, from, to_dir, to, flags) : -1;
}
