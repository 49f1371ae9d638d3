// A monotonic clock and sleeps to absolute deadlines on it, shared by the
// desktop's event loop and the synthesizer's note timing.
#pragma once

#include <cstdint>

namespace vandu {

// Nanoseconds on the monotonic clock.
std::int64_t MonotonicNowNs();
// Sleeps until the monotonic clock reads `deadlineNs` (returns at once if past).
void SleepUntilNs(std::int64_t deadlineNs);

}  // namespace vandu
