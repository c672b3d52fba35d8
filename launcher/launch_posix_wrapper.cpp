// Host only: the wrapper with the tests' build configuration, as a program of its own. The launch
// tests start it through hard links in trees of their own, so that the system's answer to which
// file runs, /proc/self/exe, names the link in the tree, as it does for a real wrapper.
#include "launcher/entry.h"
#include "launcher/test_build_config.h"

// The strings that live to the end of the run are never released, by design; a leak of any other
// block still fails the run that made it.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:scan_wrapper_options\nleak:launch_path_in_libs\nleak:quote_spawn_args\n";
}

// Says nothing of the suppressed blocks at exit, so that a run's standard error is its own.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

int main(int argc, char** argv) {
  return run_wrapper(argc, argv, test_carried_values, test_script_text);
}
