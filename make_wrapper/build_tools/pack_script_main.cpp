// qn-pack-script TEMPLATE OUTPUT: writes the C++ source of the script's fixed text, which the
// wrappers' common code carries, from the script's template. Run by make-wrapper's build.
#include <fstream>
#include <iostream>
#include <sstream>

#include "make_wrapper/emitted/script_packing.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: qn-pack-script TEMPLATE OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream script_template;
  script_template << in.rdbuf();
  std::string text;
  Problem problem = marked_script_text(script_template.str(), &text);
  if (!in || problem) {
    std::cerr << "qn-pack-script: " << argv[1] << ": " << (in ? problem.message : "cannot read it")
              << "\n";
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary);
  out << fixed_text_source(text);
  out.close();
  if (!out) {
    std::cerr << "qn-pack-script: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
