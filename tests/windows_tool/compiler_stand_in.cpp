// A stand-in for the compiler that make-wrapper.exe runs for --compile: it checks what it was
// handed, as a compiler would read it, and writes its output. It ends with the status in
// STAND_IN_STATUS when that is set, as a compiler that fails; with 4 when a variable that
// make-wrapper keeps from compilers reached it; with 5 when it cannot read the part it was given.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

int main(int argc, char** argv) {
  if (const char* status = getenv("STAND_IN_STATUS")) return atoi(status);
  if (getenv("CPATH") != nullptr) return 4;
  std::string part, output;
  for (int i = 1; i < argc; ++i) {
    std::string word = argv[i];
    if (word == "-o" && i + 1 < argc) output = argv[++i];
    if (word.size() > 4 && word.compare(word.size() - 4, 4, ".cpp") == 0) part = word;
  }
  FILE* source = fopen(part.c_str(), "rb");
  if (source == nullptr || fgetc(source) == EOF) return 5;
  fclose(source);
  FILE* made = fopen(output.c_str(), "wb");
  if (made == nullptr) return 6;
  // Every word it was given, one a line, for the test to read back.
  for (int i = 1; i < argc; ++i) fprintf(made, "%s\n", argv[i]);
  return fclose(made) == 0 ? 0 : 6;
}
