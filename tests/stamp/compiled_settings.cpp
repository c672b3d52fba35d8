// The settings as a compiled wrapper carries them: the same bytes in the section that a stamped
// wrapper gains, kept by the link through their fixed link name, as nothing refers to them.
#include "tests/stamp/compiled_settings.h"

extern const char qn_settings[sizeof QN_COMPILED_SETTINGS] __asm__("qn_settings");
__attribute__((section(".qnset"))) const char qn_settings[sizeof QN_COMPILED_SETTINGS] =
    QN_COMPILED_SETTINGS;
