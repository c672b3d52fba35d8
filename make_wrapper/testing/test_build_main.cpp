// The project's own test build of make-wrapper: the installed tool, and also the test stand-in
// architecture and the test switches, which its tests and benchmarks use.
#include <string>
#include <vector>

#include "make_wrapper/command_line/report.h"
#include "make_wrapper/files/making.h"
#include "make_wrapper/testing/test_build_config.h"
#include "make_wrapper/testing/test_switches.h"
#include "make_wrapper/tool.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  bool script_only = false;
  if (Problem problem = take_test_switches(&args, &script_only)) return report(problem);
  return run_make_wrapper(args, test_build_archs, script_only);
}
