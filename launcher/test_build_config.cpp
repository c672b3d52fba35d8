// A wrapper's configuration and script, for the tests: the values make-wrapper would write, with
// directory lists that no real tree holds, so that a test sees which list went where.
#include "launcher/test_build_config.h"

#include "launcher/build_config.h"
#include "script/wrapper_script_text.h"

const char* wrapper_source_file = "./.libs/qn-demo_roster.cpp";
const char* target_program = "demo_roster.exe";
const char* exe_path_var = "PATH";
const char* exe_path_value = "/qn/exe/one;/qn/exe/two;";
const char* lib_path_var = "PATH";
const char* lib_path_value = "/qn/lib;";
char exe_marker[] = "%%%MAGIC EXE variable%%%";
const char* wrapper_banner = "quarnel wrapper (test build) 0.0\n";

// A line long enough to be written in two pieces, and an empty one.
#define QN_TEST_LONG_LINE \
  "# the test build's script, on a line that is longer than one piece of 79 bytes may hold\n"
static const char test_script_text[] = "#! /bin/sh\n\n" QN_TEST_LONG_LINE "exit 0\n";
static const unsigned char test_script_pieces[] = {11, 0, 79, sizeof QN_TEST_LONG_LINE - 1 - 79, 7};
#undef QN_TEST_LONG_LINE
const char* wrapper_script_text = test_script_text;
const unsigned char* wrapper_script_pieces = test_script_pieces;
unsigned wrapper_script_piece_count = sizeof test_script_pieces;

const char* const test_wrapper_script = test_script_text;
