// Stands in for kernel32's AssignProcessToJobObject in one test wrapper and answers as a job that
// forbids nesting does: access denied. Wine lets a process in a job join another, so this is how
// the tests see a wrapper that cannot join its own.
//
// The wrapper calls the function through its import slot; a slot defined here takes the place of
// the import library's, which the linker then never pulls in.
#include <windows.h>

namespace {

BOOL WINAPI refuse_to_assign(HANDLE, HANDLE) {
  SetLastError(ERROR_ACCESS_DENIED);
  return FALSE;
}

}  // namespace

#ifdef _WIN64
#define QN_ASSIGN_IMPORT_SLOT "__imp_AssignProcessToJobObject"
#else
#define QN_ASSIGN_IMPORT_SLOT "__imp__AssignProcessToJobObject@8"
#endif

extern "C" BOOL(WINAPI* const qn_assign_import_slot)(HANDLE, HANDLE) __asm__(
    QN_ASSIGN_IMPORT_SLOT) = refuse_to_assign;
