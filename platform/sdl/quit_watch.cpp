#include "platform/sdl/quit_watch.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <limits>

#include "platform/common/precise_clock.h"

namespace vandu {

namespace {

// Short enough that a closed window ends the program without a noticeable
// delay, long enough that a waiting tune costs next to no processor time.
constexpr std::int64_t kSliceNs = 10'000'000;

}  // namespace

bool QuitRequested() {
  SDL_PumpEvents();
  SDL_Event quit;
  if (SDL_PeepEvents(&quit, 1, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0) return true;
  std::array<SDL_Event, 32> windowEvents;
  const int count = SDL_PeepEvents(windowEvents.data(), static_cast<int>(windowEvents.size()),
                                   SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
  return std::any_of(windowEvents.begin(), windowEvents.begin() + std::max(count, 0),
                     [](const SDL_Event& e) { return e.window.event == SDL_WINDOWEVENT_CLOSE; });
}

void SleepUntilWatchingQuit(std::int64_t deadlineNs, const std::function<void()>& endProgram) {
  for (;;) {
    if (QuitRequested()) endProgram();
    const std::int64_t now = MonotonicNowNs();
    if (now >= deadlineNs) return;
    // The last slice ends exactly on the deadline.
    SleepUntilNs(std::min(deadlineNs, now + kSliceNs));
    if (MonotonicNowNs() >= deadlineNs) return;
  }
}

bool EventWait(SDL_Event& event, int timeoutMs) {
  if (SDL_NumJoysticks() <= 0) {
    return timeoutMs < 0 ? SDL_WaitEvent(&event) == 1
                         : SDL_WaitEventTimeout(&event, timeoutMs) == 1;
  }
  const std::int64_t start = MonotonicNowNs();
  const std::int64_t deadline =
      timeoutMs < 0 ? std::numeric_limits<std::int64_t>::max() : start + timeoutMs * 1'000'000LL;
  for (;;) {
    if (SDL_PollEvent(&event)) return true;
    const std::int64_t now = MonotonicNowNs();
    if (now >= deadline) return false;
    SleepUntilNs(std::min(deadline, now + kSliceNs));
  }
}

}  // namespace vandu
