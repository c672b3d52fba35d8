#include "support/memory.h"

#include <gtest/gtest.h>
#include <stdint.h>
#include <stdlib.h>

#include <string>

#include "support/diagnostics.h"

namespace {

TEST(CopyString, CopiesIntoAFreshBlockAndNullGivesNull) {
  for (const char* text : {"demo_roster.exe", ""}) {
    char* copy = copy_string(text);
    ASSERT_NE(copy, nullptr) << '"' << text << '"';
    EXPECT_STREQ(copy, text);
    EXPECT_NE(copy, text) << '"' << text << '"';
    free(copy);
  }
  EXPECT_EQ(copy_string(nullptr), nullptr);
}

TEST(CheckedAlloc, GivesABlockOfTheRequestedSize) {
  char* block = static_cast<char*>(checked_alloc(4096));
  ASSERT_NE(block, nullptr);
  block[0] = 'a';
  block[4095] = 'z';  // the sanitizers see an overrun if the block is short
  free(block);
}

// No allocator can hand out the whole address space, so this request always fails. (The
// sanitizer warns about it first, which is why the patterns are not anchored at the start.)
size_t impossible_size() {
  volatile size_t size = SIZE_MAX;
  return size;
}

// The name the wrapper's messages carry before its entry point sets one, read before any test
// sets one.
const char* const default_program_name = program_name;

TEST(CheckedAllocDeathTest, EndsTheRunWhenMemoryIsExhaustedUnderTheNameSetSoFar) {
  ASSERT_STREQ(default_program_name, "quarnel-wrapper");
  for (const char* name : {default_program_name, "demo_roster.exe"}) {
    program_name = name;
    EXPECT_EXIT(checked_alloc(impossible_size()), testing::ExitedWithCode(1),
                std::string(name) + ":.*memory.cpp:.*: FATAL: memory exhausted\\.\r?\n$");
  }
}

}  // namespace
