// make-wrapper: makes the wrapper executable that starts one program from the .libs directory
// beside it. See --help.
#include <string>
#include <vector>

#include "make_wrapper/tool.h"
#include "make_wrapper/tool_config.h"

int main(int argc, char** argv) {
  return run_make_wrapper(std::vector<std::string>(argv + 1, argv + argc), offered_archs);
}
