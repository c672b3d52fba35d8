#include "make_wrapper/path_forms/utf8.h"

#include <stdio.h>

namespace {

std::string hex_bytes(const std::string& text, size_t at, size_t count) {
  std::string shown;
  for (size_t i = at; i < at + count && i < text.size(); ++i) {
    char byte[8];
    snprintf(byte, sizeof byte, "%s0x%02X", shown.empty() ? "" : " ",
             static_cast<unsigned char>(text[i]));
    shown += byte;
  }
  return shown;
}

std::string code_point_text(unsigned code_point) {
  char text[16];
  snprintf(text, sizeof text, "U+%04X", code_point);
  return text;
}

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// How many bytes a sequence that begins with lead takes, or 0 when lead begins none.
size_t sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC0 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF7) return 4;
  return 0;
}

// What is wrong with the sequence of length bytes at at, whose bytes are all there and all
// continuation bytes after the lead; none when nothing is.
Problem sequence_problem(const std::string& text, size_t at, size_t length) {
  unsigned code_point = static_cast<unsigned char>(text[at]) & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    code_point = code_point << 6 | (static_cast<unsigned char>(text[at + i]) & 0x3F);
  }
  const unsigned least_for_length[] = {0, 0, 0x80, 0x800, 0x10000};
  bool overlong = code_point < least_for_length[length];
  bool surrogate = code_point >= 0xD800 && code_point <= 0xDFFF;
  if (!overlong && !surrogate && code_point <= 0x10FFFF) return {};
  // Described only when wrong: a run reads every byte of the script it carries.
  std::string bytes = hex_bytes(text, at, length);
  std::string where = " at byte " + std::to_string(at + 1);
  if (overlong) {
    return usage_error("an overlong form: " + bytes + where + " is " + code_point_text(code_point) +
                       " in more bytes than it takes");
  }
  if (surrogate) {
    return usage_error("a surrogate: " + bytes + where + " is " + code_point_text(code_point) +
                       ", which only UTF-16 uses, in pairs");
  }
  return usage_error("a code point beyond U+10FFFF: " + bytes + where + " is " +
                     code_point_text(code_point));
}

}  // namespace

Problem utf8_problem(const std::string& text) {
  size_t at = 0;
  while (at < text.size()) {
    unsigned char lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
      ++at;
      continue;
    }
    std::string where = " at byte " + std::to_string(at + 1);
    if (is_continuation(lead)) {
      return usage_error("a stray continuation byte: " + hex_bytes(text, at, 1) + where +
                         " follows no lead byte");
    }
    size_t length = sequence_length(lead);
    if (length == 0) {
      // 0xF8 to 0xFF would begin sequences of five bytes or more, beyond any code point.
      return usage_error("a byte that never stands in UTF-8: " + hex_bytes(text, at, 1) + where);
    }
    for (size_t i = 1; i < length; ++i) {
      if (at + i >= text.size() || !is_continuation(static_cast<unsigned char>(text[at + i]))) {
        return usage_error("a sequence cut short: " + hex_bytes(text, at, i) + where +
                           " begins one of " + std::to_string(length) + " bytes");
      }
    }
    if (Problem problem = sequence_problem(text, at, length)) return problem;
    at += length;
  }
  return {};
}

size_t utf16_length(const std::string& text) {
  size_t units = 0;
  for (char c : text) {
    unsigned char byte = static_cast<unsigned char>(c);
    // Every sequence counts once at its lead; one of four bytes is a surrogate pair.
    if (!is_continuation(byte)) units += byte >= 0xF0 ? 2 : 1;
  }
  return units;
}
