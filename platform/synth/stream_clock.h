// Maps the frames the audio callback renders onto the monotonic clock, so a
// message lands at the sample that matches the moment it was sent. The
// callback's own wake-up time jitters; the mapping follows it slowly and
// jumps only when the stream has really stalled or been restarted.
#pragma once

#include <cstdint>

namespace vandu {

class StreamClock {
 public:
  StreamClock(double sampleRate, std::int64_t resyncNs)
      : nsPerFrame_(1e9 / sampleRate), resyncNs_(static_cast<double>(resyncNs)) {}

  // The clock time that the first of the next `frames` frames stands for,
  // given the callback's wake-up time `nowNs`.
  double BlockStartNs(std::int64_t nowNs, int frames) {
    const double error = static_cast<double>(nowNs) - nextNs_;
    if (!started_ || error > resyncNs_ || error < -resyncNs_) {
      nextNs_ = static_cast<double>(nowNs);
      started_ = true;
    } else {
      nextNs_ += error / kFollowShare;
    }
    const double start = nextNs_;
    nextNs_ += frames * nsPerFrame_;
    return start;
  }

 private:
  // Each block corrects this share of the drift: slow enough to smooth the
  // wake-up jitter, fast enough for a device clock a few per cent off.
  static constexpr double kFollowShare = 16;
  double nsPerFrame_;
  double resyncNs_;
  double nextNs_ = 0;
  bool started_ = false;
};

}  // namespace vandu
