// The wrapper's reading of its settings (settings_format.h) at start-up.
#pragma once

#include <stddef.h>

#include "settings_format/carried_values.h"

// Takes the settings in the size bytes at settings into values and wrapper_source_file
// (carried_values.h); false when they are null or not whole settings of this layout, and then
// what was taken is of no use.
bool take_carried_settings(const unsigned char* settings, size_t size, CarriedValues* values);
