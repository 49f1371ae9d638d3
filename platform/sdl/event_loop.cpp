#include "platform/sdl/event_loop.h"

#include <SDL.h>

#include "platform/common/precise_clock.h"
#include "platform/sdl/quit_watch.h"

namespace vandu {

namespace {

constexpr std::int64_t kNsPerMs = 1'000'000;

}  // namespace

void EventLoop::Step() {
  // Events first: like a timer message, the tick waits for an empty queue.
  if (platform_.PendingEventsHandle()) {
    platform_.Paint();
    return;
  }
  const std::int64_t now = MonotonicNowNs();
  if (schedule_.Due(now)) {
    schedule_.TickStarted(now);
    tick_();
    platform_.Paint();
    return;
  }
  // Whole milliseconds in the event wait, the rest to the nanosecond.
  const int waitMs = static_cast<int>((schedule_.DeadlineNs() - now) / kNsPerMs);
  if (waitMs == 0) {
    SleepUntilNs(schedule_.DeadlineNs());
    return;
  }
  SDL_Event event;
  if (EventWait(event, waitMs)) {
    platform_.EventHandle(event);
    platform_.PendingEventsHandle();
    platform_.Paint();
  }
}

void DesktopRun(SdlPlatform& platform, frmvandu& form) {
  platform.FormAttach(form);
  form.Form_Load();
  platform.Show();
  EventLoop(platform, [&form] { form.Timer1_Timer(); }).Run();
}

}  // namespace vandu
