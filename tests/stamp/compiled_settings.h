// The settings of the stamp tests' compiled wrapper, shared by the program that carries them and
// the test that holds them against a stamped one's: a NUL and a high byte inside, as real settings
// have, which hold offsets.
#pragma once

#define QN_COMPILED_SETTINGS "compiled route\0settings\xff\x01"
