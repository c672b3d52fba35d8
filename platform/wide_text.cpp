#include "platform/wide_text.h"

#include <stdlib.h>

namespace platform {

static bool wide_text_is_high_surrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

static bool wide_text_is_low_surrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Writes the bytes of one code point (or lone surrogate) at out, unless out is null; yields how
// many there are.
static size_t wide_text_put_code_point(char32_t code, char* out) {
  size_t length = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
  if (out == nullptr) return length;
  static const unsigned char lead[] = {0, 0x00, 0xC0, 0xE0, 0xF0};
  for (size_t i = length - 1; i > 0; --i) {
    out[i] = static_cast<char>(0x80 | (code & 0x3F));
    code >>= 6;
  }
  out[0] = static_cast<char>(lead[length] | code);
  return length;
}

// Reads the units from *at: a surrogate pair is one code point, any other unit its own value.
static char32_t wide_text_take_code_point(const char16_t** at, const char16_t* end) {
  char16_t first = *(*at)++;
  if (!wide_text_is_high_surrogate(first) || *at == end || !wide_text_is_low_surrogate(**at)) {
    return first;
  }
  char16_t second = *(*at)++;
  return 0x10000 + ((static_cast<char32_t>(first) - 0xD800) << 10) + (second - 0xDC00);
}

// The bytes of the units, written to out unless it is null; yields their number.
static size_t wide_text_put_units(const char16_t* units, size_t count, char* out) {
  size_t length = 0;
  for (const char16_t *at = units, *end = units + count; at != end;) {
    char32_t code = wide_text_take_code_point(&at, end);
    length += wide_text_put_code_point(code, out != nullptr ? out + length : nullptr);
  }
  return length;
}

char* wide_text_of_units(const char16_t* units, size_t count) {
  size_t length = wide_text_put_units(units, count, nullptr);
  char* text = static_cast<char*>(malloc(length + 1));
  if (text == nullptr) return nullptr;
  wide_text_put_units(units, count, text);
  text[length] = '\0';
  return text;
}

static bool wide_text_is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The code point of the sequence at in, and its length in *length; 0xFFFD, of length 1, when no
// sequence begins there. Overlong forms and values past U+10FFFF begin none; the three bytes of a
// surrogate do.
static char32_t wide_text_take_sequence(const unsigned char* in, size_t* length) {
  *length = 1;
  unsigned char lead = in[0];
  if (lead < 0x80) return lead;
  size_t count = lead >= 0xC2 && lead <= 0xDF   ? 2
                 : lead >= 0xE0 && lead <= 0xEF ? 3
                 : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                : 0;
  if (count == 0) return 0xFFFD;
  char32_t code = lead & (0x7F >> count);
  for (size_t i = 1; i < count; ++i) {
    if (!wide_text_is_continuation(in[i])) return 0xFFFD;
    code = code << 6 | (in[i] & 0x3F);
  }
  bool overlong = (count == 3 && code < 0x800) || (count == 4 && code < 0x10000);
  if (overlong || code > 0x10FFFF) return 0xFFFD;
  *length = count;
  return code;
}

size_t units_of_wide_text(const char* text, char16_t* out) {
  size_t count = 0;
  const unsigned char* in = reinterpret_cast<const unsigned char*>(text);
  while (*in != 0) {
    size_t length = 0;
    char32_t code = wide_text_take_sequence(in, &length);
    in += length;
    if (code >= 0x10000) {
      if (out != nullptr) {
        out[count] = static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
        out[count + 1] = static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
      }
      count += 2;
    } else {
      if (out != nullptr) out[count] = static_cast<char16_t>(code);
      count += 1;
    }
  }
  if (out != nullptr) out[count] = 0;
  return count;
}

}  // namespace platform
