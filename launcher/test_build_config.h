// What the launcher's tests give it in place of a wrapper's settings, and the script's fixed text
// that they link in place of the common code's.
#pragma once

#include "settings_format/carried_values.h"

// The values a wrapper would take from its settings, for the tests to hand to the launcher.
extern const CarriedValues test_carried_values;

// What the dump writes, byte for byte: the test build's script text.
extern const char* const test_wrapper_script;
