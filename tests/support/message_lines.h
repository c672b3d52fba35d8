// The lines of support/messages.h with their values in place, for the tests to expect and for the
// README to show.
#pragma once

#include <string>
#include <vector>

#include "support/messages.h"

// message's text with each printf conversion, in order, replaced by the value in its place
// (none when there are fewer values), and "%%" by "%": the line as the wrapper writes it, without
// its line end and fatal_error's "FATAL: " and full stop.
std::string message_line(Message message, const std::vector<std::string>& values);
