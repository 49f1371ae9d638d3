// Maps the monotonic clock onto the frames of the audio stream, so that
// every message lands on a frame as far from its send time as every other.
//
// A sound server asks for frames as it plays them, but not evenly: right
// after the stream opens it takes a whole buffer's worth at once, and later
// a callback may come late or early. The clock therefore keeps the lead of
// the stream: how far ahead of the clock the rendered frames have run at
// each callback. Its furthest value is where the server's buffer stands
// full; a message placed at its send time plus that lead is not on a frame
// already rendered, and always the same distance from its send time. While
// notes are being sent the lead holds still, so the notes of a phrase stand
// exactly as far apart on the stream as they were sent, even on a device
// whose clock runs slow; in a quiet spell it rises to a further value at
// once and follows a lower furthest value slowly (such a device, or a stream
// that stalled), so that the latency does not grow for good.
#pragma once

#include <algorithm>
#include <cstdint>

namespace vandu {

class StreamClock {
 public:
  explicit StreamClock(double sampleRate) : framesPerNs_(sampleRate / 1e9) {}

  // A new stream: nothing rendered, nothing known of its lead.
  void Restart() {
    callbacks_ = 0;
    rendered_ = 0;
    steady_ = false;
    held_ = false;
  }
  // Notes were placed by the lead as it stands: before the stream is
  // steady it rises from now on only in a quiet spell, as it does after.
  void Hold() { held_ = true; }

  // A callback at `nowNs` is about to render `frames` frames; `quiet` when
  // no message has been sent for a while.
  void Callback(std::int64_t nowNs, int frames, bool quiet) {
    if (callbacks_ == 0) originNs_ = nowNs;
    const double lead = rendered_ + frames - Frames(nowNs);
    // While notes are being sent the lead holds still, so a phrase keeps its
    // intervals; they are sent early enough that a server taking a little
    // more meanwhile finds them still ahead of what it has rendered.
    if (callbacks_ == 0 || ((quiet || (!steady_ && !held_)) && lead > lead_)) lead_ = lead;
    // The lead of single callbacks saws up and down by a request; what the
    // server's buffer holds full is the furthest of them. A quiet spell
    // follows the furthest lead of each stretch, never a trough between.
    if (!quiet || callbacks_ == 0) {
      stretchStartNs_ = nowNs;
      stretchLead_ = lead;
    } else {
      stretchLead_ = std::max(stretchLead_, lead);
      if (nowNs - stretchStartNs_ >= kStretchNs) {
        lead_ += (stretchLead_ - lead_) / kFollowShare;
        stretchStartNs_ = nowNs;
        stretchLead_ = lead;
      }
    }
    // Callbacks that follow each other at once are the server filling its
    // buffer; one that waited for half a buffer is the server playing.
    if (callbacks_ > 0 && static_cast<double>(nowNs - lastNs_) * framesPerNs_ >= frames / 2.0) {
      steady_ = true;
    }
    lastNs_ = nowNs;
    ++callbacks_;
  }

  // Where a message sent at `sentNs` goes, in frames from the stream's
  // start; `marginNs` later still.
  double FrameOf(std::int64_t sentNs, std::int64_t marginNs) const {
    return Frames(sentNs + marginNs) + lead_;
  }
  // The same in frames from the start of the block the last Callback
  // announced.
  double BlockFrameOf(std::int64_t sentNs, std::int64_t marginNs) const {
    return FrameOf(sentNs, marginNs) - rendered_;
  }
  // The output asked for nothing since the last callback (it rested): the
  // stream stood still meanwhile, so its frames start again from `nowNs`.
  void Resume(std::int64_t nowNs) {
    if (callbacks_ == 0) return;
    const std::int64_t paused = nowNs - lastNs_;
    originNs_ += paused;
    stretchStartNs_ += paused;
    lastNs_ = nowNs;
  }
  // The announced block has been rendered.
  void Rendered(int frames) { rendered_ += frames; }
  // Frames rendered since the stream's start.
  double RenderedFrames() const { return rendered_; }
  // The frames from `frame` on are to be rendered again, in place of what
  // the stream held there: the next block starts at `frame`.
  void RewindTo(double frame) { rendered_ = frame; }

  // Whether the server has filled its buffer and plays at its own pace: the
  // lead is known from now on.
  bool Steady() const { return steady_; }
  // The lead in frames: how far ahead of the clock the stream is rendered.
  double LeadFrames() const { return lead_; }

 private:
  // In a quiet spell, each stretch this long moves a lead that fell behind
  // by this share of the gap: a device clock 0.1 % slow is followed within
  // a few seconds, and a stretch holds several of the server's requests.
  static constexpr std::int64_t kStretchNs = 250'000'000;
  static constexpr double kFollowShare = 4;

  double Frames(std::int64_t ns) const {
    return static_cast<double>(ns - originNs_) * framesPerNs_;
  }

  double framesPerNs_;
  std::int64_t originNs_ = 0;
  std::int64_t lastNs_ = 0;
  std::int64_t callbacks_ = 0;
  double rendered_ = 0;
  double lead_ = 0;
  std::int64_t stretchStartNs_ = 0;
  double stretchLead_ = 0;  // the furthest lead of the stretch so far
  bool steady_ = false;
  bool held_ = false;
};

}  // namespace vandu
