// The shell wrapper script that does this wrapper's job, as text carried in the executable.
#pragma once

#include <stdio.h>

// Writes the whole script to out in its fixed pieces, the same calls and bytes on every call, and
// says whether every write went through; a failed write does not stop the ones after it. Neither
// flushes nor closes out.
bool write_wrapper_script(FILE* out);
