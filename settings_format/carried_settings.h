// The wrapper's reading of its settings (settings_format.h) at start-up.
#pragma once

#include <stddef.h>

// Takes the settings in the size bytes at settings as the values of carried_values.h; false when
// they are null or not whole settings of this layout, and then what was taken is of no use.
bool take_carried_settings(const unsigned char* settings, size_t size);
