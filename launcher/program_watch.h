// The watch around the program the wrapper starts: a killed wrapper takes the program with it.
#pragma once

#include "platform/runtime.h"

// Starts the program at path with argv and waits for it, contained by the seam's watch, which is
// released once the program has ended. A step of the watch that the system refuses is traced, and
// the program runs as it would without the watch. Yields what the spawn call yields.
platform::ProgramRun spawn_watched_and_wait(const char* path, const char* const* argv,
                                            platform::TextForm form);

// Traces a step of the watch that the system refused, with the system's error code.
void trace_watch_fault(const platform::WatchFault& fault);
