// The wrapper's own options, in the reserved "--qn-" namespace, and the collection of every other
// argument for the real program.
#pragma once

#include "script/wrapper_script_text.h"

extern const char option_prefix[];
extern const char debug_option[];
extern const char dump_script_option[];

// Examines argv[1] to argv[argc - 1] in order. Turns tracing on for debug_option; for
// dump_script_option writes the script, script_text unpacked with script_values (the settings'),
// to standard output and ends the run with status 0; ends it through fatal_error for any other
// argument in the namespace. Yields newargz, a fresh vector of argc + 1 slots that holds a copy of
// every other argument from slot 1 on and then null, with slot 0 left unset; *forward_count
// becomes the number of slots before the null, slot 0 included.
char** scan_wrapper_options(int argc, char** argv, const PackedScriptText& script_text,
                            const char* script_values, int* forward_count);
