// Stands in for the runtime's allocator in one test wrapper. With QN_TEST_FAIL_ALLOC set, every
// allocation made once main has begun fails, so the wrapper's very first one does. The switch is
// armed by a static constructor, which runs at the start of main, after the runtime's own start-up
// has made its copies of the arguments.
#include <stdlib.h>
#include <windows.h>

static bool allocation_fails = false;

namespace {
struct ArmAllocationFailure {
  ArmAllocationFailure() { allocation_fails = getenv("QN_TEST_FAIL_ALLOC") != nullptr; }
} arm_allocation_failure;
}  // namespace

extern "C" void* malloc(size_t size) {
  if (allocation_fails) return nullptr;
  return HeapAlloc(GetProcessHeap(), 0, size == 0 ? 1 : size);
}

extern "C" void free(void* block) {
  if (block != nullptr) HeapFree(GetProcessHeap(), 0, block);
}
