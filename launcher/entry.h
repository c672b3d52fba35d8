// The wrapper's whole run, from the arguments it was started with to its exit status. main is
// only a call to it, so that the tests run the very code that every wrapper runs.
#pragma once

#include "script/wrapper_script_text.h"
#include "settings_format/carried_values.h"

// Takes program_name from argv[0], takes the wrapper's own options out of argv (a dump writes
// script_text with the values' script values), traces the start and starts the real program with
// the rest. Yields the wrapper's exit status, unless an option or a fatal error has ended the run
// first.
int run_wrapper(int argc, char** argv, const CarriedValues& values,
                const PackedScriptText& script_text);
