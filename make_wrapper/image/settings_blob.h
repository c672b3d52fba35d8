// The settings one wrapper carries, as the bytes of its settings section: the same bytes whether
// make-wrapper stamps them into a prebuilt wrapper or compiles them into one.
#pragma once

#include <string>

#include "make_wrapper/settings/wrapper_settings.h"

// The settings section of the wrapper that settings make, in the layout the wrapper reads at
// start-up (settings_format/settings_format.h), padded with NULs to a multiple of
// settings_alignment: its own values and its script's, which the script's fixed text in the common
// code takes in. It ends in a NUL, the terminator of its last text or the padding's.
std::string settings_blob(const WrapperSettings& settings);
