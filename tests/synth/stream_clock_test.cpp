// Mapping the clock onto the stream's frames when the server asks for them
// unevenly: a burst that fills its buffer, callbacks late under load, a
// device clock a little slow.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/synth/stream_clock.h"

namespace vandu {
namespace {

constexpr double kRate = 48000;
constexpr int kFrames = 256;
constexpr double kBufferNs = kFrames * 1e9 / kRate;

// Where a message sent at `sentNs` lands, in frames of the whole stream.
double StreamFrameOf(const StreamClock& clock, double renderedBefore, std::int64_t sentNs) {
  return renderedBefore + clock.BlockFrameOf(sentNs, 0);
}

TEST(StreamClock, ABurstThatFillsTheServerSetsTheLeadBeforeItIsSteady) {
  StreamClock clock(kRate);
  // The server takes four buffers at once, then one every buffer's time.
  double rendered = 0;
  for (int k = 0; k < 4; ++k) {
    clock.Callback(k * 20'000, kFrames, true);
    EXPECT_FALSE(clock.Steady()) << k;
    clock.Rendered(kFrames);
    rendered += kFrames;
  }
  for (int k = 1; k < 200; ++k) {
    clock.Callback(static_cast<std::int64_t>(k * kBufferNs), kFrames, true);
    EXPECT_TRUE(clock.Steady()) << k;
    clock.Rendered(kFrames);
    rendered += kFrames;
  }
  // Four buffers ahead of the clock, the last of the burst's lead.
  EXPECT_NEAR(clock.LeadFrames(), 4 * kFrames, 2);
}

TEST(StreamClock, NotesSentAfterTheBurstStandAsFarApartAsTheyWereSent) {
  StreamClock clock(kRate);
  double rendered = 0;
  const auto callback = [&](std::int64_t ns) {
    clock.Callback(ns, kFrames, false);
    clock.Rendered(kFrames);
    rendered += kFrames;
  };
  for (int k = 0; k < 12; ++k) callback(k * 10'000);  // twelve buffers at once
  // Notes 62 ms apart, every callback afterwards up to 3 ms late or on time.
  std::vector<double> notes;
  // From the first callback that came at the server's pace on, as the synthesizer
  // waits for it.
  auto next = static_cast<std::int64_t>(kBufferNs) + 100'000;
  for (int k = 1; k < 400; ++k) {
    const auto ns = static_cast<std::int64_t>(k * kBufferNs) + (k % 3 ? 0 : 3'000'000);
    while (next < ns) {
      const double frame = StreamFrameOf(clock, rendered, next);
      EXPECT_GE(frame, rendered) << "a note on a frame already rendered";
      notes.push_back(frame);
      next += 62'000'000;
    }
    callback(ns);
  }
  for (std::size_t i = 1; i < notes.size(); ++i) {
    EXPECT_NEAR(notes[i] - notes[i - 1], 62e-3 * kRate, 4) << i;
  }
}

TEST(StreamClock, FollowsADeviceClockThatRunsSlow) {
  StreamClock clock(kRate);
  // The device asks 0.1 % later than its rate says: the lead falls behind
  // and the clock follows it, so notes don't drift ever further ahead.
  double lead = 0;
  for (int k = 0; k < 4000; ++k) {
    const double ns = k * kBufferNs * 1.001;
    clock.Callback(static_cast<std::int64_t>(ns), kFrames, true);
    lead = (k + 1) * kFrames - ns * kRate / 1e9;
    clock.Rendered(kFrames);
  }
  EXPECT_NEAR(clock.LeadFrames(), lead, kFrames);
}

TEST(StreamClock, APhraseKeepsItsIntervalsOnASlowDevice) {
  StreamClock clock(kRate);
  // The device takes a buffer every 7 ms instead of 5.3: notes sent 62 ms
  // apart still stand 2976 frames apart while the phrase lasts.
  double rendered = 0;
  std::vector<double> notes;
  for (int k = 0; k < 200; ++k) {
    const std::int64_t ns = k * 7'000'000;
    clock.Callback(ns, kFrames, false);
    if (k % 9 == 1) notes.push_back(StreamFrameOf(clock, rendered, ns));
    clock.Rendered(kFrames);
    rendered += kFrames;
  }
  for (std::size_t i = 1; i < notes.size(); ++i) EXPECT_NEAR(notes[i] - notes[i - 1], 3024, 1e-6);
}

TEST(StreamClock, StartsAfreshOnRestart) {
  StreamClock clock(kRate);
  for (int k = 0; k < 8; ++k) {
    clock.Callback(0, kFrames, true);
    clock.Rendered(kFrames);
  }
  clock.Restart();
  clock.Callback(1'000'000'000, kFrames, true);
  EXPECT_FALSE(clock.Steady());
  EXPECT_DOUBLE_EQ(clock.LeadFrames(), kFrames);
}

}  // namespace
}  // namespace vandu
