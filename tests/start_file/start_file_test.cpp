// What the start-up of a 32-bit wrapper does, with its own start file in place of the compiler's:
// the constructors run before main, the exit handlers after it, and an exception is caught, which
// needs the unwind tables registered at start-up. Prints a line for each; the test reads them.
#include <stdio.h>
#include <stdlib.h>

static int constructed = 0;

__attribute__((constructor)) static void construct_by_attribute() { constructed += 1; }

struct ConstructedObject {
  ConstructedObject() { constructed += 10; }
} constructed_object;

static void report_exit() {
  puts("exit handler ran");
  fflush(stdout);
}

// Not inlined, so that the exception leaves a frame of its own.
__attribute__((noinline)) static void throw_count(int count) {
  if (count > 0) throw count;
}

int main(int argc, char**) {
  printf("constructors: %d\n", constructed);
  atexit(report_exit);
  try {
    throw_count(argc + 6);
    puts("nothing thrown");
  } catch (int count) {
    printf("caught %d\n", count);
  }
  return 0;
}
