// The trace's last word on a program that ran.
#pragma once

#include <stdint.h>

// Traces the whole exit code of a program that ran and ended: in decimal and hex, and with what
// it means when the system gives it a meaning of its own.
void trace_program_end(uint32_t status);
