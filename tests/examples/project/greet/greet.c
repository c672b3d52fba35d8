/*
 * Prints the greeting; the define comes before greet.h so that greet is exported, not imported.
 */
#define GREET_BUILDING
#include "greet.h"

#include <stdio.h>

void greet(const char* whom) { printf("hello from libgreet, %s\n", whom); }
