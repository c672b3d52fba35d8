/*
 * Formats roster text through snprintf and keeps no state; a result of size or more means the text
 * was cut.
 */
#include "corvane.h"

#include <stdio.h>

const char* corvane_version(void) { return "1.0"; }

int corvane_heading(char* buffer, size_t size, int count) {
  return snprintf(buffer, size, "Roster of %d %s (formatted by corvane %s)", count,
                  count == 1 ? "name" : "names", corvane_version());
}

/* An empty name returns early, since name + 1 would then be read past its terminator; seat 3 with
   "ann" gives "   3. Ann". */
int corvane_entry(char* buffer, size_t size, int seat, const char* name) {
  char first = name[0];
  if (first >= 'a' && first <= 'z') first = (char)(first - 'a' + 'A');
  if (first == 0) return snprintf(buffer, size, "%4d. (no name)", seat);
  return snprintf(buffer, size, "%4d. %c%s", seat, first, name + 1);
}
