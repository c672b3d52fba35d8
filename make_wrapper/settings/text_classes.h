// The classes of characters that the checks of settings and of the script tell apart.
#pragma once

#include <algorithm>
#include <string>

// A character of a file name of the build tree, within ASCII.
inline bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '+' || c == '-';
}

inline bool is_beyond_ascii(char c) { return static_cast<unsigned char>(c) >= 0x80; }

inline bool is_control(char c) { return (c >= 0 && c < 0x20) || c == 0x7f; }

inline bool has_control(const std::string& text) {
  return std::any_of(text.begin(), text.end(), is_control);
}
