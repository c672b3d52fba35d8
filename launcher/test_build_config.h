// What the launcher's tests give it in place of a wrapper's settings and of the script's fixed text
// that the common code carries.
#pragma once

#include "script/wrapper_script_text.h"
#include "settings_format/carried_values.h"

// The values a wrapper would take from its settings, for the tests to hand to the launcher.
extern const CarriedValues test_carried_values;

// The fixed text for the tests to hand to the launcher, packed.
extern const PackedScriptText test_script_text;

// What the dump writes from both, byte for byte.
extern const char* const test_wrapper_script;
