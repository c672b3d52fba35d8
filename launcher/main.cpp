// The wrapper's entry point. Everything it does lies in the launcher's library, where the tests
// reach it; here it only takes the settings the wrapper carries, and hands them on with the
// script's fixed text that the common code carries.
#include "launcher/entry.h"
#include "platform/runtime.h"
#include "script/wrapper_script_text.h"
#include "settings_format/carried_settings.h"
#include "support/diagnostics.h"
#include "support/messages.h"

int main(int argc, char** argv) {
  size_t size = 0;
  const unsigned char* settings = platform::find_settings_section(&size);
  CarriedValues values;
  if (!take_carried_settings(settings, size, &values)) {
    fatal_error(__FILE__, __LINE__, fatal_text(Message::no_settings));
  }
  return run_wrapper(argc, argv, values, wrapper_script_text);
}
