// The settings one wrapper carries, as the bytes of its settings section: the same bytes whether
// make-wrapper stamps them into a prebuilt wrapper or compiles them into one.
#pragma once

#include <string>

#include "generator/wrapper_settings.h"

// The alignment of the settings array in a compiled wrapper, and the multiple of which the
// settings' size is.
inline constexpr size_t settings_alignment = 32;

// The settings section of the wrapper that settings make, in the layout the wrapper reads at
// start-up (launcher/carried_settings.h), padded with NULs to a multiple of settings_alignment:
// its own values and its script's, which the script's fixed text in the common code takes in.
// It ends in a NUL, the terminator of its last text or the padding's.
std::string settings_blob(const WrapperSettings& settings);
