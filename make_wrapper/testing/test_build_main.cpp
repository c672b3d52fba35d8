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
  clean_up_when_cut_off();
  Request request;
  std::string problem = take_test_switches(&args, &script_only);
  if (problem.empty()) problem = parse_command_line(args, facts_of_this_host(), &request);
  if (!problem.empty()) return report(usage_error(problem));
  if (script_only && request.action == Action::make) request.action = Action::script_only;
  return run_request(request, test_build_archs);
}
