/*
 * Opens a program file as data, so that none of its code runs, and copies one resource out of it.
 */
#include "tests/support/manifest_reader.h"

#include <windows.h>

bool read_manifest(const std::string& file, std::string* manifest, std::string* problem) {
  HMODULE module = LoadLibraryExA(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (module == nullptr) {
    *problem = "cannot load " + file + " as data: error " + std::to_string(GetLastError());
    return false;
  }
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
  HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
  const char* bytes = loaded != nullptr ? static_cast<const char*>(LockResource(loaded)) : nullptr;
  // Copied before FreeLibrary, because bytes points into the loaded module; afterwards the pointer
  // is only compared with null.
  if (bytes != nullptr) manifest->assign(bytes, SizeofResource(module, found));
  FreeLibrary(module);
  if (bytes == nullptr) *problem = "no resource 1 of type 24 in " + file;
  return bytes != nullptr;
}
