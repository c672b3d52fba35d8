/* An example program that needs libgreet.dll, which only its wrapper's PATH leads to. */
#include "greet.h"

int main(int argc, char** argv) {
  greet(argc > 1 ? argv[1] : "hello");
  return 3;
}
