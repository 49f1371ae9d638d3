// Ending a start-up that cannot go on.
#pragma once

#include <SDL.h>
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

// An SDL call the game cannot start without failed: one line with SDL's reason.
[[noreturn]] inline void StartFailed(const char* what) {
  std::fprintf(stderr, "vandu: %s: %s\n", what, SDL_GetError());
  StartEnd();
}

}  // namespace vandu
