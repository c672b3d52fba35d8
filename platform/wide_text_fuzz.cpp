// libFuzzer: wide text both ways. The input read as bytes must give as many units as it counts,
// and units encoded from it must come back unit for unit, whatever the units are.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "platform/wide_text.h"

namespace {

void require(bool holds) {
  if (!holds) abort();
}

// The bytes up to the first NUL, read as wide text.
void check_reading(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data),
                   strnlen(reinterpret_cast<const char*>(data), size));
  size_t count = platform::units_of_wide_text(text.c_str(), nullptr);
  require(count <= text.size());
  std::u16string units(count + 1, u'\xffff');
  require(platform::units_of_wide_text(text.c_str(), units.data()) == count);
  require(units[count] == 0);
}

// The input taken two bytes to a unit, NUL units dropped, through wide text and back.
void check_round_trip(const uint8_t* data, size_t size) {
  std::u16string units;
  for (size_t i = 0; i + 1 < size; i += 2) {
    char16_t unit = static_cast<char16_t>(data[i] | data[i + 1] << 8);
    if (unit != 0) units += unit;
  }
  char* text = platform::wide_text_of_units(units.data(), units.size());
  require(text != nullptr);
  std::u16string back(platform::units_of_wide_text(text, nullptr), u'\0');
  platform::units_of_wide_text(text, back.data());
  free(text);
  require(back == units);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  check_reading(data, size);
  check_round_trip(data, size);
  return 0;
}
