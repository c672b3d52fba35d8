#include "make_wrapper/testing/test_switches.h"

namespace {

constexpr char script_only_switch[] = "--internal-script-only";

}  // namespace

Problem take_test_switches(std::vector<std::string>* args, bool* script_only) {
  std::vector<std::string> rest;
  for (const std::string& arg : *args) {
    if (arg == script_only_switch) {
      *script_only = true;
    } else if (arg.starts_with(std::string(script_only_switch) + "=")) {
      return usage_error(std::string(script_only_switch) + " takes no value: '" + arg + "'");
    } else {
      rest.push_back(arg);
    }
  }
  *args = rest;
  return {};
}
