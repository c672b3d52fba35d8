// Heap allocation that ends the run instead of failing.
#pragma once

#include <stddef.h>

// A fresh, uninitialised block of size bytes; never null. When the allocator has none, the run
// ends with "memory exhausted".
void* checked_alloc(size_t size);

// Ends the run with "memory exhausted", as checked_alloc does: for a caller whose block the
// runtime seam could not allocate.
[[noreturn]] void exit_memory_exhausted();

// A heap copy of text, or null for null.
char* copy_string(const char* text);
