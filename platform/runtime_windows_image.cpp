// Windows only: what the wrapper's own image holds besides its code. Only a wrapper links this
// file, never a test program.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "platform/runtime.h"
#include "settings_format/settings_format.h"

// The runtime's math error hook. The runtime's own prints a message and brings its texts in,
// about 1 KiB of every wrapper; a wrapper computes no floating-point value, and this one leaves
// every math error to the runtime's default handling.
extern "C" int _matherr(struct _exception*) { return 0; }

// The runtime's start-up applies the image's pseudo-relocations, the fix-ups the linker leaves
// for data that the code reaches in a DLL as if it were its own. A wrapper reaches every DLL's
// data through the import table and has none, and the runtime's relocator, its messages and its
// calls to change a page's protection are some 3 KiB of every wrapper. This one stands in for
// it: the linker marks the list of those fix-ups, and an image that ever has one ends at once
// rather than run with data unfixed.
extern "C" const char __RUNTIME_PSEUDO_RELOC_LIST__[];
extern "C" const char __RUNTIME_PSEUDO_RELOC_LIST_END__[];
extern "C" void _pei386_runtime_relocator() {
  if (&__RUNTIME_PSEUDO_RELOC_LIST__[0] != &__RUNTIME_PSEUDO_RELOC_LIST_END__[0]) abort();
}

namespace platform {

namespace {

// A section name of up to 8 characters as the little-endian number its NUL-padded field holds.
constexpr uint64_t section_name_number(const char* name) {
  uint64_t number = 0;
  for (int i = 0; i < 8 && name[i] != '\0'; ++i) {
    number |= static_cast<uint64_t>(static_cast<unsigned char>(name[i])) << (8 * i);
  }
  return number;
}

}  // namespace

// The image this process runs from, headers first, which the linker puts at the image's base.
extern "C" const char __ImageBase[];

const unsigned char* find_settings_section(size_t* size) {
  const auto* base = reinterpret_cast<const unsigned char*>(__ImageBase);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
  // Section names are 8 bytes, NUL-padded: the settings' as one little-endian number.
  constexpr uint64_t settings_name = section_name_number(settings_section_name);
  for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
    uint64_t name;
    memcpy(&name, section->Name, sizeof name);
    if (name != settings_name) continue;
    *size = section->Misc.VirtualSize;
    return base + section->VirtualAddress;
  }
  return nullptr;
}

}  // namespace platform
