// The wrapper's entry point. Everything it does lies in the launcher's library, where the tests
// reach it.
#include "launcher/entry.h"

int main(int argc, char** argv) { return run_wrapper(argc, argv); }
