// The trace of a program's end, held against whole lines: the tests shared by both systems and
// those of the statuses each system gives a meaning of its own.
#pragma once

#include <stdint.h>

#include <vector>

struct ProgramEndCase {
  intptr_t status;
  const char* line;
};

// Expects trace_program_end to trace exactly each case's line for its status.
void expect_program_end_lines(const std::vector<ProgramEndCase>& cases);
