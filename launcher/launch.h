// The wrapper's main job: start the real program from the .libs directory beside the wrapper.
#pragma once

// Finds the wrapper's own file from started_as (argv[0]), derives the program in .libs beside it,
// prepares the environment, starts the program with newargz (slot 0 is set here; forward_count
// slots before the null) and waits. Yields the program's exit code, or 127 when it cannot be
// started. Ends the run through fatal_error when the wrapper cannot find itself.
int run_target_program(const char* started_as, char** newargz, int forward_count);
