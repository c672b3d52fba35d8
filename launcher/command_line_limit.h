// The system's limit on the command line of the program the wrapper starts.
#pragma once

#include <stddef.h>

#include "platform/runtime.h"

// The size of the command line that the spawn call makes of quoted, its strings after slot 0 in
// form, in the system's units with its terminator. Over platform::command_line_limit nothing may
// be started: the system would hand the program a cut command line, or refuse it. The quoting and
// slot 0's longer path can make the program's line longer than the wrapper's own, which fitted.
size_t command_line_size(const char* const* quoted, platform::TextForm form);
