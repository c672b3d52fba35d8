// The template of the stamping tests, built as a wrapper is built. It reads a section of its own
// image the way a wrapper reads its settings: from its module base, walking the headers the
// loader mapped, with no file opened.
//   section_reader section NAME    the section's bytes on standard output; status 2 without it
//   section_reader manifest FILE   the manifest of FILE, read through the system's resource calls
//   section_reader checksum FILE   the checksum stored in FILE and the one the system computes
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include <string>

#include "tests/support/manifest_reader.h"

namespace {

int print_own_section(const char* name) {
  const char* base = reinterpret_cast<const char*>(GetModuleHandleW(nullptr));
  auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  auto nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_SECTION_HEADER* sections = IMAGE_FIRST_SECTION(nt);
  for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i) {
    if (strncmp(reinterpret_cast<const char*>(sections[i].Name), name, IMAGE_SIZEOF_SHORT_NAME)) {
      continue;
    }
    fwrite(base + sections[i].VirtualAddress, 1, sections[i].Misc.VirtualSize, stdout);
    return 0;
  }
  fprintf(stderr, "no section %s\n", name);
  return 2;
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
  if (argc == 3 && strcmp(argv[1], "section") == 0) return print_own_section(argv[2]);
  if (argc == 3 && strcmp(argv[1], "manifest") == 0) return print_manifest(argv[2]);
  if (argc == 3 && strcmp(argv[1], "checksum") == 0) return print_checksums(argv[2]);
  fprintf(stderr, "usage: section_reader section NAME | manifest FILE | checksum FILE\n");
  return 2;
}
