// POSIX only: the stand-in's settings, which a host wrapper's own part defines by these link
// names; only a wrapper links this file, so no test needs to define them.
#include "platform/runtime.h"

extern const unsigned char qn_settings[] __asm__("qn_settings");
extern const unsigned long qn_settings_size __asm__("qn_settings_size");

namespace platform {

const unsigned char* find_settings_section(size_t* size) {
  *size = qn_settings_size;
  return qn_settings;
}

}  // namespace platform
