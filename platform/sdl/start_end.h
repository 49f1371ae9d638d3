// Ending a start-up that cannot go on.
#pragma once

#include <unistd.h>

#include <cstdio>

namespace vandu {

// Status 1, at once. The soundfont's loader and the font lookup may still be
// at work on their own threads, and exit's destructors and handlers would
// run beside them (a sanitizer build's leak check at exit, stopping every
// thread, could then wait for good); the message is already on the
// unbuffered standard error.
[[noreturn]] inline void StartEnd() {
  std::fflush(stderr);
  _exit(1);
}

}  // namespace vandu
