// The window's message loop: events as they come, Timer1 on its deadlines,
// a repaint after each, and a wait for whichever is next in between.
#pragma once

#include <functional>

#include "app/frmvandu.h"
#include "platform/common/tick_schedule.h"
#include "platform/sdl/sdl_platform.h"

namespace vandu {

class EventLoop {
 public:
  // `tick` raises Timer1_Timer; Timer1 started when the window was created.
  EventLoop(SdlPlatform& platform, std::function<void()> tick)
      : platform_(platform),
        tick_(std::move(tick)),
        schedule_(platform.CreatedNs(), kTimer1PeriodNs) {}

  // Handles the waiting events, or else runs the tick if it is due, or else
  // waits until an event comes or the tick falls due.
  void Step();
  [[noreturn]] void Run() {
    for (;;) Step();
  }

 private:
  SdlPlatform& platform_;
  std::function<void()> tick_;
  TickSchedule schedule_;
};

// The program: set-up before the window is first shown, then the loop.
[[noreturn]] void DesktopRun(SdlPlatform& platform, frmvandu& form);

}  // namespace vandu
