// The program that the launch benchmark starts: it ends at once, so that what is timed is the
// start itself. Given a number, it waits that many milliseconds first, so that the memory of the
// launcher that started it can be read while both run.
#include <stdlib.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

int main(int argc, char** argv) {
  if (argc < 2) return 0;
#ifdef _WIN32
  Sleep(static_cast<DWORD>(atoi(argv[1])));
#else
  usleep(static_cast<useconds_t>(atoi(argv[1])) * 1000);
#endif
  return 0;
}
