// Windows only: msvcrt's _putenv behind the runtime seam. It has a file of its own, as the host's
// stand-in has, so that a test can link a _putenv of its own in its place.
#include <stdlib.h>

#include "platform/runtime.h"

namespace platform {

int _putenv(const char* entry) { return ::_putenv(entry); }

}  // namespace platform
