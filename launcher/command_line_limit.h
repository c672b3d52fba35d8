// The system's limit on the command line of the program the wrapper starts.
#pragma once

#include "platform/runtime.h"

// Whether the command line that the spawn call makes of quoted, its strings after slot 0 in form,
// fits the system's limit. When it does not, the trace says by how much and nothing may be started:
// the system would hand the program a cut command line, or refuse it.
bool command_line_fits(const char* const* quoted, platform::TextForm form);
