/* The program of the tree: prints what its DLL names. */
#include <stdio.h>

#include "tree_name.h"

int main(void) {
  puts(tree_name());
  return 0;
}
