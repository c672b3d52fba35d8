/* The DLL of a tree that is copied and moved: its one function names the value it was built with
   and the file it was loaded from, in UTF-8, so that a program shows which tree's DLL it loaded. */
#include "tree_name.h"

#include <windows.h>

const char* tree_name(void) {
  static wchar_t file[32768];
  static char name[sizeof TREE_VALUE + 3 * 32768];
  HMODULE self = NULL;
  GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      (LPCWSTR)(void*)tree_name, &self);
  GetModuleFileNameW(self, file, 32768);
  lstrcpyA(name, TREE_VALUE " ");
  WideCharToMultiByte(CP_UTF8, 0, file, -1, name + sizeof TREE_VALUE,
                      (int)(sizeof name - sizeof TREE_VALUE), NULL, NULL);
  return name;
}
