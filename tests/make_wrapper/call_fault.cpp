// Preloaded into make-wrapper by its tests to have a system call fail that no run can be made to
// fail on its own: QN_CALL_FAULT names the call, and QN_CALL_FAULT_AT the path it fails for,
// where it takes one. "flock" fails every lock with ENOLCK, as a file system without locks
// does; "opendir" fails with EACCES, as for a directory the run may not read, which root may
// read all the same; "readlink" fails with ENOENT, as where no /proc is mounted.
#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>

namespace {

// The compiler and the linker that the run starts are left alone.
[[gnu::constructor]] void leave_the_children_alone() { unsetenv("LD_PRELOAD"); }

// Whether the call named is to fail, for path when it takes one; errno is then error.
bool faulted(const char* call, const char* path, int error) {
  const char* named = getenv("QN_CALL_FAULT");
  if (named == nullptr || strcmp(named, call) != 0) return false;
  const char* at = getenv("QN_CALL_FAULT_AT");
  if (path != nullptr && (at == nullptr || strcmp(path, at) != 0)) return false;
  errno = error;
  return true;
}

template <typename Call>
Call next_of(const char* name) {
  return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int flock(int fd, int operation) {
  static auto next = next_of<int (*)(int, int)>("flock");
  return faulted("flock", nullptr, ENOLCK) ? -1 : next(fd, operation);
}

extern "C" DIR* opendir(const char* name) {
  static auto next = next_of<DIR* (*)(const char*)>("opendir");
  return faulted("opendir", name, EACCES) ? nullptr : next(name);
}

extern "C" ssize_t readlink(const char* path, char* buffer, size_t size) {
  static auto next = next_of<ssize_t (*)(const char*, char*, size_t)>("readlink");
  return faulted("readlink", path, ENOENT) ? -1 : next(path, buffer, size);
}
