// The settings one wrapper carries, as the bytes of its settings section: the same bytes whether
// make-wrapper stamps them into a prebuilt wrapper or compiles them into one.
#pragma once

#include <string>

#include "generator/wrapper_settings.h"

// The settings section of the wrapper that settings and script make, in the layout the wrapper
// reads at start-up (launcher/carried_settings.h). It ends in a NUL, the terminator of its last
// text.
std::string settings_blob(const WrapperSettings& settings, const std::string& script);
