#include "support/memory.h"

#include <gtest/gtest.h>
#include <stdint.h>
#include <stdlib.h>

#include "support/diagnostics.h"

namespace {

TEST(CopyString, CopiesIntoAFreshBlock) {
  const char text[] = "demo_roster.exe";
  char* copy = copy_string(text);
  EXPECT_STREQ(copy, text);
  EXPECT_NE(copy, text);
  free(copy);
}

TEST(CopyString, NullGivesNullAndEmptyGivesAFreshTerminator) {
  EXPECT_EQ(copy_string(nullptr), nullptr);
  const char empty[] = "";
  char* copy = copy_string(empty);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, empty);
  EXPECT_EQ(copy[0], '\0');
  free(copy);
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

TEST(CheckedAllocDeathTest, EndsTheRunWhenMemoryIsExhausted) {
  program_name = "demo_roster.exe";
  EXPECT_EXIT(checked_alloc(impossible_size()), testing::ExitedWithCode(1),
              "demo_roster.exe:.*memory.cpp:.*: FATAL: memory exhausted\\.\r?\n$");
}

TEST(CheckedAllocDeathTest, CarriesTheDefaultNameBeforeTheEntryPointSetsOne) {
  program_name = "quarnel-wrapper";
  EXPECT_EXIT(checked_alloc(impossible_size()), testing::ExitedWithCode(1),
              "quarnel-wrapper:.*memory.cpp:.*: FATAL: memory exhausted\\.\r?\n$");
}

}  // namespace
