// The README's lists of the wrapper's messages, written from support/messages.h: each list stands
// between a line "<!-- messages: KIND -->" and a line "<!-- messages: end -->".
#pragma once

#include <optional>
#include <string>

#include "support/messages.h"

// The list of kind's messages as the README holds it: a table of each line as shown and what it
// says, in the table's order.
std::string readme_message_list(MessageKind kind);

// readme with every list in it written afresh; nullopt when a list's marks are missing.
std::optional<std::string> readme_with_message_lists(const std::string& readme);
