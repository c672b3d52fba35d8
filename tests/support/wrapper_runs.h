// What the end-to-end tests under Wine do with a wrapper: start it with the report fixture behind
// it, and read back what the report and the wrapper wrote. Windows only, for GoogleTest programs.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "tests/support/report_reader.h"
#include "tests/support/start_program.h"

struct WrapperOutcome {
  uint32_t exit_code = 0xdeadbeef;
  Report report;    // what the program behind the wrapper received; not written when it never ran
  std::string out;  // what reached standard output and error
  std::string err;
};

// Starts request with the report going to a file in scratch (a Windows path, made when missing)
// and, unless the request gives the program no standard handles, its standard output and error
// caught in files there. A start that did not happen fails the test.
WrapperOutcome run_with_report(StartRequest request, const std::string& scratch);

// The messages of a wrapper's lines on standard error, each without its
// "NAME:./.libs/qn-PROGRAM.cpp:LINE: " prefix: NAME is the name the wrapper was started by,
// PROGRAM its program's name. A line without that prefix is kept whole behind "unprefixed: ", so
// that a comparison shows it.
std::vector<std::string> wrapper_messages(const std::string& err, const std::string& name,
                                          const std::string& program_name);

// path with every "\" turned into "/", as the wrapper hands its program a path.
std::string slashes(std::string path);
