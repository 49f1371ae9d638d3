// The window's message loop: the shared Timer1 loop (events as they come,
// Timer1 on its deadlines, a repaint after each) with the SDL window's own
// wait in between.
#pragma once

#include <cstdint>
#include <functional>

#include "app/game_events.h"
#include "platform/common/timer1_loop.h"
#include "platform/sdl/quit_watch.h"
#include "platform/sdl/sdl_platform.h"

namespace vandu {

class EventLoop final : private LoopPlatform {
 public:
  // `tick` raises Timer1_Timer; Timer1 started when the window was created.
  EventLoop(SdlPlatform& platform, std::function<void()> tick)
      : platform_(platform),
        display_(X11DisplayOf(platform.Window())),
        loop_(*this, platform.CreatedNs(), std::move(tick)) {}

  // Handles the waiting events, or else runs the tick if it is due, or else
  // waits until an event comes or the tick falls due.
  void Step() { loop_.Step(); }
  [[noreturn]] void Run() { loop_.Run(); }

 private:
  bool PendingEventsHandle() override { return platform_.PendingEventsHandle(); }
  void Refresh() override { platform_.Paint(); }
  // Does the idle work when there is time for it, then waits for an event
  // or the deadline, handling and painting what came.
  void WaitUntil(std::int64_t deadlineNs) override;
  // On X11: waits until the display's connection brings something or the
  // deadline comes; while a held key repeats, sleeps a while instead (true).
  bool DisplayOrRepeatsWait(std::int64_t deadlineNs);

  SdlPlatform& platform_;
  _XDisplay* display_;  // null on another window system
  Timer1Loop loop_;
};

// The program: set-up before the window is first shown, then the loop.
[[noreturn]] void DesktopRun(SdlPlatform& platform, GameEvents& form);

}  // namespace vandu
