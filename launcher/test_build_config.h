// The build configuration that the launcher's tests link in place of a wrapper's generated one.
#pragma once

// What the test's write_wrapper_script writes, byte for byte.
extern const char test_wrapper_script[];
