// The synthesizer's audio output between tunes, on a fake clock and a fake
// output: the stream rests (silence without the synthesizer) and the output
// closes only once a tune has died away, and the next tune opens it again
// with its notes on time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/synth/offline_synth.h"

namespace vandu {
namespace {

constexpr std::int64_t kMs = 1'000'000;
constexpr std::int64_t kSynthBlockFrames = 64;
constexpr float kAudible = 1e-3f;  // -60 dBFS: a note's onset

// What the fake output has been asked to do.
struct FakeDevice {
  int opens = 0;
  AudioOutput::RenderFunction render;  // empty while closed
};

class FakeOutput final : public AudioOutput {
 public:
  explicit FakeOutput(FakeDevice& device) : device_(device) { ++device_.opens; }
  ~FakeOutput() override { device_.render = nullptr; }
  bool Threaded() const override { return false; }
  void Start(RenderFunction render) override { device_.render = std::move(render); }

 private:
  FakeDevice& device_;
};

// Renders each buffer whose start the clock passes, as the output's thread
// would, and after each does the game thread's idle work. A closed output
// plays nothing: its buffers are silence.
class IdleSynth {
 public:
  explicit IdleSynth(const std::filesystem::path& soundfont)
      : synth_(soundfont, kOfflineRate, 0, SynthClock{[this] { return nowNs_; }},
               [this](std::string&) { return std::make_unique<FakeOutput>(device_); }) {}

  void AdvanceTo(std::int64_t ns) {
    while (nextBufferNs_ <= ns) {
      nowNs_ = nextBufferNs_;
      const std::size_t at = samples_.size();
      samples_.resize(at + 2 * kOfflineBufferFrames);
      if (device_.render) device_.render(samples_.data() + at, kOfflineBufferFrames);
      synth_.AudioIdleClose();
      if (!device_.render && closedAtFrame_ < 0) closedAtFrame_ = FrameAt(nowNs_);
      ++buffers_;
      nextBufferNs_ = static_cast<std::int64_t>(static_cast<double>(buffers_) *
                                                kOfflineBufferFrames * 1e9 / kOfflineRate);
    }
    if (ns > nowNs_) nowNs_ = ns;
  }
  // Plays `fumen` from now; returns the frame where it started.
  std::int64_t Play(std::string_view fumen) {
    closedAtFrame_ = -1;
    const std::int64_t start = FrameAt(nowNs_);
    EXPECT_EQ(player_.Play(fumen), "Success");
    return start;
  }
  // Runs on until the output closes, at most `limitMs`; the frame it closed at.
  std::int64_t UntilClosed(int limitMs) {
    const std::int64_t end = nowNs_ + limitMs * kMs;
    while (device_.render && nowNs_ < end) AdvanceTo(nowNs_ + kMs);
    return device_.render ? -1 : closedAtFrame_;
  }
  // The first frame from `from` on that is audible, and the last one.
  std::int64_t FirstAudible(std::int64_t from) const {
    for (std::size_t i = 2 * from; i < samples_.size(); ++i)
      if (std::abs(samples_[i]) > kAudible) return static_cast<std::int64_t>(i / 2);
    return -1;
  }
  std::int64_t LastAbove(float level) const {
    for (std::size_t i = samples_.size(); i-- > 0;)
      if (std::abs(samples_[i]) >= level) return static_cast<std::int64_t>(i / 2);
    return -1;
  }

  FakeDevice device_;
  SynthMidi synth_;

 private:
  std::int64_t nowNs_ = 0, nextBufferNs_ = 0, buffers_ = 0, closedAtFrame_ = -1;
  std::vector<float> samples_;
  TunePlayer player_{synth_, [this] { return nowNs_; }, [this](std::int64_t ns) { AdvanceTo(ns); }};
};

class SynthIdle : public ::testing::Test {
 protected:
  void SetUp() override {
    soundfont_ = SystemSoundfont();
    if (soundfont_.empty()) GTEST_SKIP() << "no GM soundfont installed";
  }
  std::filesystem::path soundfont_;
};

TEST_F(SynthIdle, NothingOpensBeforeTheFirstTune) {
  IdleSynth s(soundfont_);
  ASSERT_TRUE(s.synth_.Available()) << s.synth_.Reason();
  EXPECT_EQ(s.device_.opens, 0);
  EXPECT_FALSE(s.synth_.AudioOpen());
}

TEST_F(SynthIdle, ClosesOnlyAfterTheReleaseAndTheReverbHaveDiedAway) {
  IdleSynth s(soundfont_);
  s.Play("U32 ");  // a 62 ms note
  const std::int64_t noteOff = FrameAt(62 * kMs);
  const std::int64_t closed = s.UntilClosed(5000);
  ASSERT_GT(closed, 0) << "the output never closed";
  // The tail rang on well past the note-off, every last trace of it was
  // played, and the stream stayed silent for a while before the close.
  const std::int64_t lastTrace = s.LastAbove(kSynthSilentPeak);
  EXPECT_GT(lastTrace - noteOff, FrameAt(200 * kMs))
      << MsAtFrame(static_cast<double>(lastTrace - noteOff)) << " ms";
  EXPECT_GE(closed - lastTrace, FrameAt(kSynthDiedAwayNs));
  // And not much later: once the voices have ended, within a few buffers.
  EXPECT_LT(closed - lastTrace, FrameAt(kSynthDiedAwayNs + 100 * kMs))
      << MsAtFrame(static_cast<double>(lastTrace - noteOff)) << " ms of tail, closed "
      << MsAtFrame(static_cast<double>(closed - lastTrace)) << " ms after it";
}

TEST_F(SynthIdle, StaysOpenThroughARestWhileTheTuneHoldsTheHandle) {
  IdleSynth s(soundfont_);
  // A note, a whole-note rest of 2 s (its tail dies away in it), a note.
  const std::int64_t start = s.Play("U32  01 E32 ");
  EXPECT_EQ(s.device_.opens, 1);
  // The second note wakes the resting stream on time.
  const std::int64_t second = s.FirstAudible(start + FrameAt(62 * kMs + 2000 * kMs));
  const std::int64_t first = s.FirstAudible(start);
  EXPECT_LE(std::abs(second - first - FrameAt(2062 * kMs)), kSynthBlockFrames);
}

TEST_F(SynthIdle, NextTuneOpensAgainWithItsNotesOnTime) {
  IdleSynth s(soundfont_);
  const std::int64_t firstStart = s.Play("E16 U16 E16 G04 ");
  const std::int64_t firstOnset = s.FirstAudible(firstStart) - firstStart;
  ASSERT_GT(s.UntilClosed(5000), 0);
  const std::int64_t secondStart = s.Play("E16 U16 E16 G04 ");
  EXPECT_EQ(s.device_.opens, 2);
  EXPECT_TRUE(s.synth_.AudioOpen());
  const std::int64_t secondOnset = s.FirstAudible(secondStart) - secondStart;
  EXPECT_LE(std::abs(secondOnset - firstOnset), kSynthBlockFrames)
      << MsAtFrame(static_cast<double>(firstOnset)) << " ms, then "
      << MsAtFrame(static_cast<double>(secondOnset)) << " ms";
  // The reopened stream plays the whole tune and dies away again.
  EXPECT_GT(s.UntilClosed(5000), secondStart + FrameAt(875 * kMs));
}

}  // namespace
}  // namespace vandu
