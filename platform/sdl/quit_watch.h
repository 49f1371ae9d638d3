// The desktop's waits. Sleeping without handling events, yet ending at once
// when the window is closed: the eaten picture's pause and every note of a
// tune wait this way. And waiting for the next event, cheaply.
#pragma once

#include <SDL_events.h>
#include <SDL_video.h>

#include <cstdint>
#include <functional>

struct _XDisplay;  // Xlib's Display

namespace vandu {

// The X11 display the window's events come in on; null on another window
// system.
_XDisplay* X11DisplayOf(SDL_Window* window);
// Waits until the display has something SDL has not read yet, already in
// Xlib's queue or coming in on its connection (true), or the monotonic clock
// reaches `deadlineNs` (false), to the nanosecond.
bool DisplayWait(_XDisplay* display, std::int64_t deadlineNs);

// Brings what the window system and the pads have into SDL's queue. On X11
// a look within 10 ms of the last one is left out when nothing has come in
// on the display since (one poll instead of some six system calls): the
// event loop looks again right after handling what came.
class EventPump {
 public:
  explicit EventPump(_XDisplay* display) : display_(display) {}
  void Pump();

 private:
  _XDisplay* display_;  // null on another window system
  std::int64_t lastNs_ = -(std::int64_t{1} << 62);
};

// True when a quit or a window close is queued; every other event stays
// queued, untouched and in order.
bool QuitRequested();

// Sleeps until `deadlineNs` on the monotonic clock, looking for a quit
// whenever something comes in on `display` (an X11 display, or null), or
// every kRepeatGatherNs while `keyRepeating`, else in short slices; calls
// `endProgram` (which must not return) on one.
void SleepUntilWatchingQuit(std::int64_t deadlineNs, _XDisplay* display, bool keyRepeating,
                            const std::function<void()>& endProgram);

// Waits up to `timeoutMs` (for ever when negative) for the next event; false
// when none came. While a joystick is plugged in SDL's own wait looks for
// one every millisecond; this one then looks every slice, for about a sixth
// of the processor time (0.2 % of a core instead of 1.3 %).
bool EventWait(SDL_Event& event, int timeoutMs);

}  // namespace vandu
