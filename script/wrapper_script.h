// The shell wrapper script that does this wrapper's job, as text carried in the executable.
#pragma once

#include <stdio.h>

// Writes the whole script to out as fixed pieces, the same bytes on every call. Checks nothing,
// neither flushes nor closes out.
void write_wrapper_script(FILE* out);
