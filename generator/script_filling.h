// The script one wrapper carries: its template filled in for the wrapper's settings.
#pragma once

#include <string>

#include "generator/wrapper_settings.h"

// The script template with every @NAME@ filled in for these settings; empty with *problem set
// when the template names an unknown value or is not printable ASCII, or the result is not
// printable UTF-8 text.
std::string fill_script_template(const std::string& script_template,
                                 const WrapperSettings& settings, std::string* problem);
