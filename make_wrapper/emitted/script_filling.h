// The script one wrapper carries: its template filled in for the wrapper's settings.
#pragma once

#include <string>
#include <vector>

#include "make_wrapper/problem.h"
#include "make_wrapper/settings/wrapper_settings.h"

// The values the script's template names, in ScriptValue's order (script/wrapper_script_text.h),
// each quoted for where it stands in the script: what a wrapper's settings carry of its script.
std::vector<std::string> script_values(const WrapperSettings& settings);

// The script template with every @NAME@ filled in for these settings, into *script; a problem
// when the template names an unknown value or is not printable ASCII, or the result is not
// printable UTF-8 text.
Problem fill_script_template(const std::string& script_template, const WrapperSettings& settings,
                             std::string* script);

// What fill_script_template would say, without the script when it can: a wrapper that is made,
// not dumped, needs no more of its script than that.
Problem filled_script_problem(const std::string& script_template, const WrapperSettings& settings);
