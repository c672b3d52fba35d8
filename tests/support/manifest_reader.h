// The application manifest of a Windows program as the system reads it, for the tests that hold
// it against what a wrapper must declare. Windows only.
#pragma once

#include <string>

// Resource 1 of type 24 of the program file, loaded as data through the system's resource
// calls; false with *problem set when the file does not load or has no such resource.
bool read_manifest(const std::string& file, std::string* manifest, std::string* problem);
