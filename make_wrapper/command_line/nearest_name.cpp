#include "make_wrapper/command_line/nearest_name.h"

#include <algorithm>
#include <vector>

namespace {

constexpr size_t farthest_suggestion = 2;

// The fewest one-character edits that make a into b, a row of the table at a time.
size_t edit_distance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t above = row[j];
      row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

std::string nearest_name(const std::string& given, std::span<const char* const> names) {
  std::string nearest;
  size_t best = farthest_suggestion + 1;
  bool tied = false;
  for (const char* name : names) {
    size_t distance = edit_distance(given, name);
    if (distance < best) {
      best = distance;
      nearest = name;
      tied = false;
    } else if (distance == best) {
      tied = true;
    }
  }
  return tied ? "" : nearest;
}
