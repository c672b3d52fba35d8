// The name a mistyped one was meant to be, for a message that names it.
#pragma once

#include <span>
#include <string>

// The one of names nearest to given by edits of one character (an insertion, a deletion, a
// change), when two edits or fewer reach it and it is nearer than any other; empty otherwise.
std::string nearest_name(const std::string& given, std::span<const char* const> names);
