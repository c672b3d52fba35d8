// demo_roster: prints a roster of the names it is given, every line formatted by the corvane
// library, and ends with the number of names as its status (255 when given none).
#include <stdio.h>

#include "corvane/corvane.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 255) {
    fprintf(stderr, "usage: demo_roster NAME... (1 to 254 names)\n");
    return 255;
  }
  char line[512];
  corvane_heading(line, sizeof line, argc - 1);
  puts(line);
  for (int i = 1; i < argc; ++i) {
    corvane_entry(line, sizeof line, i, argv[i]);
    puts(line);
  }
  return argc - 1;
}
