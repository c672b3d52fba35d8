#include "launcher/command_line_limit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime.h"
#include "tests/support/test_process.h"

namespace {

// A vector of plain ASCII whose command line takes exactly size: slot 0 "p", arguments of piece
// bytes while they fit, and one last argument that fills the rest. Every argument costs its
// bytes and the blank before it; the line ends in its terminator.
std::vector<std::string> vector_of_size(size_t size, size_t piece) {
  std::vector<std::string> vector{"p"};
  size_t taken = 2;
  while (taken + 2 * (piece + 1) <= size) {
    vector.push_back(std::string(piece, 'a'));
    taken += piece + 1;
  }
  vector.push_back(std::string(size - taken - 1, 'z'));
  return vector;
}

TEST(CommandLineLimit, ALineOverTheLimitIsRefusedAndTraced) {
  const size_t limit = platform::command_line_limit;
  struct Case {
    const char* what;
    size_t size;
    size_t piece;
  };
  const Case cases[] = {
      {"a short line", 40, 3},
      {"one argument, at the limit", limit, limit},
      {"one argument, one over", limit + 1, limit},
      {"one-byte arguments, at the limit", limit, 1},
      {"one-byte arguments, one over", limit + 1, 1},
      {"far over", 3 * limit, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> strings = vector_of_size(c.size, c.piece);
    std::vector<const char*> quoted;
    for (const std::string& s : strings) quoted.push_back(s.c_str());
    quoted.push_back(nullptr);
    bool fits = false;
    std::vector<std::string> trace =
        traced_messages([&] { fits = command_line_fits(quoted.data()); });
    EXPECT_EQ(fits, c.size <= limit);
    std::vector<std::string> expected;
    if (!fits) {
      expected.push_back("(main) not launching: command line of " + std::to_string(c.size) +
                         " characters, over the limit of " + std::to_string(limit));
    }
    EXPECT_EQ(trace, expected);
  }
}

}  // namespace
