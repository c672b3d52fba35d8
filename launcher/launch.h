// The wrapper's main job: start the real program from the .libs directory beside the wrapper.
#pragma once

#include "platform/runtime.h"
#include "settings_format/carried_values.h"

// The wrapper's status when it cannot start the program (its command line too long, its file
// missing), the status a shell gives for a command it cannot find.
inline constexpr int program_not_started_status = 127;

// Finds the wrapper's own file from started_as (argv[0]), derives values' program in .libs beside
// it, puts values' lists in front, starts the program with newargz (its strings after slot 0 in
// form; slot 0 is set here; forward_count slots before the null) and waits. Yields the program's
// exit code, or program_not_started_status. Ends the run through fatal_error when the wrapper
// cannot find itself.
int run_target_program(const char* started_as, char** newargz, int forward_count,
                       platform::TextForm form, const CarriedValues& values);
