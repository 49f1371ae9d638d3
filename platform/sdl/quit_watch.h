// The desktop's waits. Sleeping without handling events, yet ending at once
// when the window is closed: the eaten picture's pause and every note of a
// tune wait this way. And waiting for the next event, cheaply.
#pragma once

#include <SDL_events.h>

#include <cstdint>
#include <functional>

namespace vandu {

// True when a quit or a window close is queued; every other event stays
// queued, untouched and in order.
bool QuitRequested();

// Sleeps until `deadlineNs` on the monotonic clock in short slices, looking
// for a quit between them; calls `endProgram` (which must not return) on one.
void SleepUntilWatchingQuit(std::int64_t deadlineNs, const std::function<void()>& endProgram);

// Waits up to `timeoutMs` (for ever when negative) for the next event; false
// when none came. While a joystick is plugged in SDL's own wait looks for
// one every millisecond; this one then looks every slice, for about a sixth
// of the processor time (0.2 % of a core instead of 1.3 %).
bool EventWait(SDL_Event& event, int timeoutMs);

}  // namespace vandu
