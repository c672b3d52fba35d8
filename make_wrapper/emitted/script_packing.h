// The script's fixed text as the wrappers' common code carries it: packed, at make-wrapper's
// build, from the script's template.
#pragma once

#include <string>

#include "make_wrapper/problem.h"

// The template with each @NAME@ of a value (script_value_names) written as the value's mark, into
// *text; a problem when it names an unknown value or holds anything but printable ASCII and line
// feeds, which the marks and the packing need free.
Problem marked_script_text(const std::string& script_template, std::string* text);

// text (bytes below 0x80) packed as unpack_script_text reads it: each run of 4 bytes or more
// found earlier in the text as a reference back to it, every other byte as itself.
std::string packed_script_text(const std::string& text);

// The C++ source that defines the fixed text for the common code, text packed.
std::string fixed_text_source(const std::string& text);
