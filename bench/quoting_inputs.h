// The argument vectors that both measures of the spawn quoting take, Google Benchmark's on the
// host and the timing program under Wine, so that their costs per byte compare.
#pragma once

#include <stddef.h>

#include <string>
#include <vector>

inline constexpr size_t quoting_argument_length = 32;

// Letters and digits only: every argument is passed on as it is.
inline std::string plain_text(size_t length) {
  static const char plain[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string text;
  for (size_t i = 0; i < length; ++i) text += plain[i % (sizeof plain - 1)];
  return text;
}

// Blanks, double quotes, runs of backslashes before quotes and at the end: every argument is
// surrounded and rewritten, and grows by about half.
inline std::string special_text(size_t length) {
  static const char special[] = "a \"b\\\\\" c\\d\t\\\\\\\"e\\";
  std::string text;
  for (size_t i = 0; i < length; ++i) text += special[i % (sizeof special - 1)];
  return text;
}

using MakeText = std::string (*)(size_t);

// Arguments of argument_length bytes made by make, total bytes in all.
inline std::vector<std::string> make_arguments(size_t total, size_t argument_length,
                                               MakeText make) {
  std::vector<std::string> arguments;
  for (size_t made = 0; made < total; made += argument_length) {
    arguments.push_back(make(argument_length));
  }
  return arguments;
}
