#include "launcher/command_line_limit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime.h"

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

TEST(CommandLineLimit, EveryArgumentCountsWithItsBlankAndTheTerminator) {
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
    EXPECT_EQ(command_line_size(quoted.data(), platform::TextForm::ansi), c.size);
  }
}

// Wide text stands for UTF-16 units, which its bytes are not: a lone surrogate is three bytes and
// one unit, and a character beyond the first plane four bytes and two units.
TEST(CommandLineLimit, WideTextIsCountedInTheUnitsItStandsFor) {
  const size_t limit = platform::command_line_limit;
  const std::string lone_surrogate = "\xED\xA0\x80";
  const std::string beyond_the_plane = "\xF0\x9F\x98\x80";
  struct Case {
    const char* what;
    std::string piece;
    size_t units_each;
    size_t count;
  };
  // Slot 0 "p", its blank and the terminator take three units.
  const size_t room = limit - 3;
  const Case cases[] = {
      {"lone surrogates, at the limit", lone_surrogate, 1, room},
      {"lone surrogates, one over", lone_surrogate, 1, room + 1},
      {"pairs, as many as fit", beyond_the_plane, 2, room / 2},
      {"pairs, one more", beyond_the_plane, 2, room / 2 + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string argument;
    for (size_t i = 0; i < c.count; ++i) argument += c.piece;
    const size_t units = 3 + c.count * c.units_each;
    const char* quoted[] = {"p", argument.c_str(), nullptr};
    EXPECT_EQ(command_line_size(quoted, platform::TextForm::wide), units);
  }
}

}  // namespace
