#include "platform/wide_text.h"

#include <stdlib.h>

namespace platform {

static bool wide_text_is_high_surrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

static bool wide_text_is_low_surrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Writes the bytes of one code point (or lone surrogate) at out; yields how many there are.
static size_t wide_text_put_code_point(char32_t code, char* out) {
  size_t length = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
  static const unsigned char lead[] = {0, 0x00, 0xC0, 0xE0, 0xF0};
  for (size_t i = length - 1; i > 0; --i) {
    out[i] = static_cast<char>(0x80 | (code & 0x3F));
    code >>= 6;
  }
  out[0] = static_cast<char>(lead[length] | code);
  return length;
}

// A unit takes at most three bytes, and a pair of them four.
char* wide_text_of_units(const char16_t* units, size_t count) {
  char* text = static_cast<char*>(malloc(3 * count + 1));
  if (text == nullptr) return nullptr;
  size_t length = 0;
  for (size_t i = 0; i < count; ++i) {
    char32_t code = units[i];
    if (wide_text_is_high_surrogate(units[i]) && i + 1 < count &&
        wide_text_is_low_surrogate(units[i + 1])) {
      code = 0x10000 + ((code - 0xD800) << 10) + (units[++i] - 0xDC00);
    }
    length += wide_text_put_code_point(code, text + length);
  }
  text[length] = '\0';
  return text;
}

static bool wide_text_is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The code point of the sequence at in, and its length in *length; 0xFFFD, of length 1, when no
// sequence begins there. Overlong forms and values past U+10FFFF begin none; the three bytes of a
// surrogate do.
static char32_t wide_text_take_sequence(const unsigned char* in, size_t* length) {
  static const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  unsigned char lead = in[0];
  size_t count = lead < 0x80   ? 1
                 : lead < 0xC0 ? 0
                 : lead < 0xE0 ? 2
                 : lead < 0xF0 ? 3
                 : lead < 0xF8 ? 4
                               : 0;
  char32_t code = count == 1 ? lead : lead & (0x7F >> count);
  for (size_t i = 1; i < count && count != 0; ++i) {
    if (!wide_text_is_continuation(in[i])) count = 0;
    code = code << 6 | (in[i] & 0x3F);
  }
  *length = count != 0 && code >= least[count] && code <= 0x10FFFF ? count : 1;
  return *length == count ? code : 0xFFFD;
}

size_t units_of_wide_text(const char* text, char16_t* out) {
  size_t count = 0;
  const unsigned char* in = reinterpret_cast<const unsigned char*>(text);
  while (*in != 0) {
    size_t length = 0;
    char32_t code = wide_text_take_sequence(in, &length);
    in += length;
    bool pair = code >= 0x10000;
    if (out != nullptr && pair) {
      out[count] = static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
      out[count + 1] = static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else if (out != nullptr) {
      out[count] = static_cast<char16_t>(code);
    }
    count += pair ? 2 : 1;
  }
  if (out != nullptr) out[count] = 0;
  return count;
}

}  // namespace platform
