// The template of the stamping tests, built as a wrapper is built. It reads the settings section
// of its own image with the wrapper's own finder (platform/runtime_windows_image.cpp): from its
// module base, walking the headers the loader mapped, with no file opened.
//   section_reader settings        the section's bytes on standard output; status 2 without it
//   section_reader manifest FILE   the manifest of FILE, read through the system's resource calls
//   section_reader checksum FILE   the checksum stored in FILE and the one the system computes
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include <string>

#include "platform/runtime.h"
#include "tests/support/manifest_reader.h"

namespace {

int print_own_settings() {
  size_t size = 0;
  const unsigned char* settings = platform::find_settings_section(&size);
  if (settings == nullptr) {
    fprintf(stderr, "no settings section\n");
    return 2;
  }
  fwrite(settings, 1, size, stdout);
  return 0;
}

int print_manifest(const char* file) {
  std::string manifest, problem;
  if (!read_manifest(file, &manifest, &problem)) {
    fprintf(stderr, "%s\n", problem.c_str());
    return 2;
  }
  fwrite(manifest.data(), 1, manifest.size(), stdout);
  return 0;
}

// Through imagehlp.dll loaded at run time, so that the template imports what a wrapper imports.
int print_checksums(const char* file) {
  using Computing = DWORD(WINAPI*)(PCSTR, PDWORD, PDWORD);
  HMODULE imagehlp = LoadLibraryA("imagehlp.dll");
  auto compute = imagehlp != nullptr ? reinterpret_cast<Computing>(reinterpret_cast<void*>(
                                           GetProcAddress(imagehlp, "MapFileAndCheckSumA")))
                                     : nullptr;
  DWORD stored = 0, computed = 0;
  if (compute == nullptr || compute(file, &stored, &computed) != 0) {
    fprintf(stderr, "cannot compute the checksum of %s\n", file);
    return 2;
  }
  printf("%lu %lu\n", static_cast<unsigned long>(stored), static_cast<unsigned long>(computed));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The bytes as they are, and lines as the test on the build machine reads them.
  _setmode(_fileno(stdout), _O_BINARY);
  if (argc == 2 && strcmp(argv[1], "settings") == 0) return print_own_settings();
  if (argc == 3 && strcmp(argv[1], "manifest") == 0) return print_manifest(argv[2]);
  if (argc == 3 && strcmp(argv[1], "checksum") == 0) return print_checksums(argv[2]);
  fprintf(stderr, "usage: section_reader settings | manifest FILE | checksum FILE\n");
  return 2;
}
