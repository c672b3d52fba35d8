// Windows only: msvcrt's own calls behind the runtime seam.
#include "platform/runtime.h"

#include <direct.h>
#include <io.h>
#include <process.h>
#include <stdlib.h>
#include <sys/stat.h>

namespace platform {

intptr_t _spawnv(int mode, const char* path, const char* const* argv) {
  return ::_spawnv(mode, path, argv);
}

int _putenv(const char* entry) { return ::_putenv(entry); }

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
