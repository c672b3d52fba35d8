// Starts that did not happen are made again. Under load Wine now and then fails to start a
// process at all, about one start in 6,000, whatever the program; a test that met it would fail
// on the platform rather than on the code. So every start that a test or fixture makes goes
// through here: a start that did not happen is tried again a few times, and said in the test's
// output each time, while a program that did start is never started again, whatever it did.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include <functional>
#include <string>

// How many starts are tried in all, the first one included.
inline constexpr int start_attempts = 4;

// Calls attempt until it starts the program, at most start_attempts times. attempt yields ""
// when the program started, or else why the start did not happen; each start that is tried
// again is said on notes. True once a start happened.
bool start_with_retries(const std::string& program, const std::function<std::string()>& attempt,
                        FILE* notes = stderr);

// platform::spawn_contained_and_wait(path, argv), made again while its start did not happen: it
// gave -1 and program_ran, when given, finds no sign that the program ran. (In a 32-bit program
// a child's exit code 0xFFFFFFFF comes back as -1 too; where a child may end with it, program_ran
// tells the two apart.) After the last failed start, -1 with errno set.
intptr_t spawn_contained_and_wait_retrying(const char* path, const char* const* argv,
                                           const std::function<bool()>& program_ran = nullptr);
