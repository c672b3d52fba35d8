// libFuzzer: path_tail, cut_suffix and glue_strings against what each must give. The first input
// byte picks glue_strings' flag and whether its base is null; the rest holds two strings, parted
// at the first NUL byte.
#include <sanitizer/allocator_interface.h>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "support/string_helpers.h"

namespace {

// Unlike assert, this still checks when NDEBUG is defined, and the abort makes libFuzzer report
// the input.
void require(bool holds) {
  if (!holds) abort();
}

bool is_separator(char c) { return c == '/' || c == '\\'; }

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The tail must lie within the path, begin at the start or just after a separator, and hold no
// separator itself. Together these leave exactly one valid position.
void check_path_tail(const std::string& path) {
  const char* text = path.c_str();
  const char* tail = path_tail(text);
  const char* start = is_ascii_letter(text[0]) && text[1] == ':' ? text + 2 : text;
  require(tail >= start && tail <= text + path.size());
  require(tail == start || is_separator(tail[-1]));
  for (const char* at = tail; *at != '\0'; ++at) require(!is_separator(*at));
}

void check_cut_suffix(const std::string& original, const std::string& suffix) {
  std::string text = original;
  char* candidate = cut_suffix(text.data(), suffix.c_str());
  size_t n = original.size();
  size_t m = suffix.size();
  if (n < m) {
    require(candidate == text.data() && strcmp(text.c_str(), original.c_str()) == 0);
    return;
  }
  require(candidate == text.data() + (n - m));
  bool ends_so = original.compare(n - m, m, suffix) == 0;
  // The string object keeps its size after a cut, so the new length is read up to the NUL. That
  // works because the original holds no NUL of its own.
  require(strlen(text.c_str()) == (ends_so ? n - m : n));
  require(text.compare(0, n - m, original, 0, n - m) == 0);
}

void check_glue_strings(const std::string& base, const std::string& piece, uint8_t control) {
  const char* base_text = (control & 1) != 0 ? nullptr : base.c_str();
  // Bit 0 has chosen the null base; the other seven bits give the flag with its sign. So 0x02
  // gives 1, 0xFE gives -1 and 0x01 gives 0, which also tries negative flags.
  int at_end = static_cast<int8_t>(control) >> 1;
  char* glued = glue_strings(base_text, piece.c_str(), at_end);
  std::string expected = base_text == nullptr || base.empty() ? piece
                         : at_end != 0                        ? base + piece
                                                              : piece + base;
  require(expected == glued);
  // The sanitizer's allocator knows the size that was requested, so a block even one byte too
  // large or too small is caught.
  require(__sanitizer_get_allocated_size(glued) == expected.size() + 1);
  free(glued);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  size_t parting = rest.find('\0');
  std::string first = rest.substr(0, parting);
  std::string second = parting == std::string::npos ? "" : rest.substr(parting + 1);
  // Whatever follows a second NUL is dropped, so both strings are free of NULs and size() agrees
  // with strlen. The bytes 0x02, "a", 0, "b", 0, "c" give "a" and "b", glued as "ab".
  second = second.substr(0, second.find('\0'));
  check_path_tail(first);
  check_cut_suffix(first, second);
  check_glue_strings(first, second, data[0]);
  return 0;
}
