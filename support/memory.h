// Heap allocation that ends the run instead of failing.
#pragma once

#include <stddef.h>

// A fresh, uninitialised block of size bytes; never null. When the allocator has none, the run
// ends with "memory exhausted".
void* checked_alloc(size_t size);

// A heap copy of text, or null for null.
char* copy_string(const char* text);
