// Waiting without handling events, yet ending at once when the window is
// closed: the eaten picture's pause and every note of a tune wait this way.
#pragma once

#include <cstdint>
#include <functional>

namespace vandu {

// True when a quit or a window close is queued; every other event stays
// queued, untouched and in order.
bool QuitRequested();

// Sleeps until `deadlineNs` on the monotonic clock in short slices, looking
// for a quit between them; calls `endProgram` (which must not return) on one.
void SleepUntilWatchingQuit(std::int64_t deadlineNs, const std::function<void()>& endProgram);

}  // namespace vandu
