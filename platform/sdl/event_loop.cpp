#include "platform/sdl/event_loop.h"

#include <SDL.h>

#include <algorithm>

#include "platform/common/precise_clock.h"
#include "platform/sdl/quit_watch.h"

namespace vandu {

namespace {

constexpr std::int64_t kNsPerMs = 1'000'000;
constexpr std::int64_t kIdleWorkLeadMs = 50;
constexpr int kWaitEarlyMs = 2;

}  // namespace

void EventLoop::WaitUntil(std::int64_t deadlineNs) {
  // Idle work (closing an audio output joins its thread) only with time to
  // spare before the tick.
  if (deadlineNs - MonotonicNowNs() >= kIdleWorkLeadMs * kNsPerMs) platform_.IdleWork();
  // On X11 one wait to the nanosecond on the display's connection: nothing
  // else can bring an event (a gamepad needs SDL's own polling), and SDL's
  // wait counts whole milliseconds, so a precise deadline took two waits.
  if (display_ && SDL_NumJoysticks() <= 0) {
    // The loop has just handled the queue: only what came since wakes it.
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || DisplayOrRepeatsWait(deadlineNs)) {
      if (platform_.PendingEventsHandle()) platform_.Paint();
    }
    return;
  }
  // Elsewhere whole milliseconds in SDL's event wait, ending early: SDL
  // counts them in whole milliseconds and overruns when X events come in
  // meanwhile. The rest to the nanosecond.
  const int waitMs = static_cast<int>((deadlineNs - MonotonicNowNs()) / kNsPerMs) - kWaitEarlyMs;
  if (waitMs <= 0) {
    SleepUntilNs(deadlineNs);
    return;
  }
  SDL_Event event;
  if (EventWait(event, waitMs)) {
    platform_.EventHandle(event);
    platform_.PendingEventsHandle();
    platform_.Paint();
  }
}

bool EventLoop::DisplayOrRepeatsWait(std::int64_t deadlineNs) {
  if (!platform_.KeyRepeating()) return DisplayWait(display_, deadlineNs);
  // Nothing a repeat brings matters before the tick (keys only choose the
  // held command): the loop sleeps through them, then handles all that
  // came. The sleep ends at the tick's deadline at the latest, and the loop
  // handles what came before it runs the tick.
  SleepUntilNs(std::min(deadlineNs, MonotonicNowNs() + kRepeatGatherNs));
  return true;
}

void DesktopRun(SdlPlatform& platform, GameEvents& form) {
  platform.FormAttach(form);
  form.Form_Load();
  platform.Show();
  EventLoop(platform, [&form] { form.Timer1_Timer(); }).Run();
}

}  // namespace vandu
