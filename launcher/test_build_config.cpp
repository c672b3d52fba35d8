// A wrapper's configuration and script writer, for the tests: the values make-wrapper would write,
// with directory lists that no real tree holds, so that a test sees which list went where.
#include "launcher/test_build_config.h"

#include <stdio.h>
#include <string.h>

#include "launcher/build_config.h"
#include "script/wrapper_script.h"

const char target_program[] = "demo_roster.exe";
const char exe_path_var[] = "PATH";
const char exe_path_value[] = "/qn/exe/one;/qn/exe/two;";
const char lib_path_var[] = "PATH";
const char lib_path_value[] = "/qn/lib;";
char exe_marker[] = "%%%MAGIC EXE variable%%%";
const char wrapper_banner[] = "quarnel wrapper (test build) 0.0\n";

const char test_wrapper_script[] = "#! /bin/sh\n\n# the test build's script\nexit 0\n";

void write_wrapper_script(FILE* out) {
  fwrite(test_wrapper_script, 1, strlen(test_wrapper_script), out);
}
