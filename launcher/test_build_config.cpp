// A wrapper's configuration and script, for the tests: the values make-wrapper would write, with
// directory lists that no real tree holds, so that a test sees which list went where.
#include "launcher/test_build_config.h"

const char* wrapper_source_file = "./.libs/qn-demo_roster.cpp";
char exe_marker[] = "%%%MAGIC EXE variable%%%";

// Only the program's name among the script's values, the one value the text names.
const CarriedValues test_carried_values = {
    .target_program = "demo_roster.exe",
    .exe_path_var = "PATH",
    .exe_path_value = "/qn/exe/one;/qn/exe/two;",
    .lib_path_var = "PATH",
    .lib_path_value = "/qn/lib;",
    .banner = "quarnel wrapper (test build) 0.0\n",
    .script_values = "demo_roster",
    .tree_values = nullptr,
};

// A line long enough to be written in two pieces, with a value in it (\001, the mark of the
// program's name), an empty one, and the last line again as a run of the packing (0x83 and 7, 0:
// 4 + 3 bytes from 7 back), which a dump that wrote what it was handed unpacked would lose.
static const char packed_test_script[] =
    "#! /bin/sh\n\n# the test build's script for \001, on a line that is longer than one piece may hold\nexit 0\n\x83\x07\x00";
const PackedScriptText test_script_text = {packed_test_script, sizeof packed_test_script - 1,
                                           sizeof packed_test_script - 1 - 3 + 7};

const char* const test_wrapper_script =
    "#! /bin/sh\n\n# the test build's script for demo_roster, on a line that is longer than one "
    "piece may hold\nexit 0\nexit 0\n";
