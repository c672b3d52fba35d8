/* The example's second program, so that the pattern rule makes more than one wrapper. */
#include "greet.h"

int main(void) {
  greet("goodbye");
  return 0;
}
