// The build configuration that the launcher's tests link in place of a wrapper's generated one.
#pragma once

// What the dump writes, byte for byte: the test build's script text.
extern const char* const test_wrapper_script;
