#include "platform/sdl/quit_watch.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <limits>

#include "platform/common/precise_clock.h"
#include "platform/sdl/key_repeat_watch.h"

namespace vandu {

namespace {

// Short enough that a closed window ends the program without a noticeable
// delay, long enough that a waiting tune costs next to no processor time.
constexpr std::int64_t kSliceNs = 10'000'000;
constexpr std::int64_t kLookAgainNs = 10'000'000;

}  // namespace

_XDisplay* X11DisplayOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return nullptr;
  }
  return info.info.x11.display;
}

bool DisplayWait(_XDisplay* display, std::int64_t deadlineNs) {
  if (XEventsQueued(display, QueuedAlready) > 0) return true;
  const std::int64_t left = deadlineNs - MonotonicNowNs();
  if (left <= 0) return false;
  const timespec timeout{static_cast<time_t>(left / 1'000'000'000),
                         static_cast<long>(left % 1'000'000'000)};
  pollfd connection{ConnectionNumber(display), POLLIN, 0};
  return ppoll(&connection, 1, &timeout, nullptr) != 0;
}

void EventPump::Pump() {
  const std::int64_t now = MonotonicNowNs();
  if (display_ && now - lastNs_ < kLookAgainNs && XEventsQueued(display_, QueuedAlready) == 0) {
    pollfd connection{ConnectionNumber(display_), POLLIN, 0};
    if (poll(&connection, 1, 0) == 0) return;
  }
  SDL_PumpEvents();
  lastNs_ = now;
}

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

void SleepUntilWatchingQuit(std::int64_t deadlineNs, _XDisplay* display, bool keyRepeating,
                            const std::function<void()>& endProgram) {
  // On X11 a close can only come in on the display's connection: one wait
  // to the deadline, woken by whatever comes (what is not a quit stays in
  // SDL's queue for the event loop); while a key repeats, a look every
  // kRepeatGatherNs instead. SDL looks for a gamepad only when polled.
  const bool onDisplay = display && SDL_NumJoysticks() <= 0;
  const std::int64_t sliceNs = onDisplay ? kRepeatGatherNs : kSliceNs;
  for (;;) {
    if (QuitRequested()) endProgram();
    const std::int64_t now = MonotonicNowNs();
    if (now >= deadlineNs) return;
    if (onDisplay && !keyRepeating) {
      if (!DisplayWait(display, deadlineNs)) return;
      continue;
    }
    // The last slice ends exactly on the deadline.
    SleepUntilNs(std::min(deadlineNs, now + sliceNs));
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
