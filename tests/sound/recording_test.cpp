// The recording checks on the synthesizer's own offline renders, whose
// notes start where they were sent: the onsets found stand where the notes
// were placed, a clean render shows no dropout, and a gap or a skip cut
// into a sounding note is found.
#include <gtest/gtest.h>

#include <cmath>

#include "app/frmvandu.h"
#include "tests/sound/recording.h"
#include "tests/synth/offline_synth.h"

namespace vandu {
namespace {

std::vector<float> Left(const std::vector<float>& stereo) {
  std::vector<float> left;
  for (std::size_t i = 0; i < stereo.size(); i += 2) left.push_back(stereo[i]);
  return left;
}

class Recording : public ::testing::Test {
 protected:
  void SetUp() override {
    soundfont_ = SystemSoundfont();
    if (soundfont_.empty()) GTEST_SKIP() << "no GM soundfont installed";
  }
  // The tune rendered offline after 200 ms of silence, with a second of tail.
  std::vector<float> Render(std::string_view tune, int times = 1) const {
    OfflineSynth synth(soundfont_);
    synth.AdvanceTo(200'000'000);
    for (int i = 0; i < times; ++i) synth.TunePlay(tune, 0);
    synth.AdvanceTo(synth.NowNs() + 1'000'000'000);
    return Left(synth.Samples());
  }
  std::filesystem::path soundfont_;
};

// The tunes the recordings are checked on, and one of another rhythm.
TEST_F(Recording, OnsetsStandWhereTheNotesWereSent) {
  struct Case {
    std::string_view tune;
    int times;
    std::vector<double> startsMs;
  };
  const Case cases[] = {
      {kTuneSnakePlaced, 6, {0, 62, 124, 186, 248, 310}},
      {kTuneStart, 1, {0, 62, 124, 186, 248, 310, 372, 434, 496, 558, 620, 682}},
      {kTuneSnakeEnters, 1, {0, 125, 250, 375}},
  };
  for (const Case& c : cases) {
    const std::vector<std::int64_t> onsets = TuneOnsetsFind(Render(c.tune, c.times), 0, c.startsMs);
    ASSERT_EQ(onsets.size(), c.startsMs.size()) << c.tune;
    // The first note is sent at 200 ms and sounds one latency later, on the
    // synthesizer's 64-frame block; the finder sees its attack within 1 ms.
    const std::int64_t first = FrameAt(200'000'000 + kOfflineLatencyNs);
    EXPECT_GE(onsets[0], first - 64) << c.tune;
    EXPECT_LE(onsets[0], first + 64 + 48) << c.tune;
    for (std::size_t k = 1; k < onsets.size(); ++k) {
      const double ms = MsAtFrame(static_cast<double>(onsets[k] - onsets[0]));
      // Each note lands on the synthesizer's 64-frame block after its place.
      EXPECT_NEAR(ms, c.startsMs[k], 1.34) << c.tune << " note " << k;
    }
  }
}

TEST_F(Recording, CleanRendersShowNoDropout) {
  for (std::string_view tune : {kTuneSnakePlaced, kTuneStart, kTuneDig, kTuneTrap, kTuneSnakeEnters,
                                kTuneWarnOrEaten, kTuneBaseLost}) {
    const Dropouts d = DropoutsFind(Render(tune), 0);
    EXPECT_EQ(d.zeroRuns, 0) << tune;
    EXPECT_EQ(d.discontinuities, 0) << tune << " at frame " << d.firstAt;
  }
}

TEST_F(Recording, FindsAGapAndASkipInsideANote) {
  const std::vector<float> clean = Render(kTuneStart);
  const std::int64_t inside = FrameAt(200'000'000 + 5 * 62'000'000) + 600;
  // Three 64-frame blocks of silence, as a starved server writes them.
  std::vector<float> gap = clean;
  std::fill(gap.begin() + inside, gap.begin() + inside + 189, 0.0f);
  Dropouts d = DropoutsFind(gap, 0);
  EXPECT_EQ(d.zeroRuns, 1);
  EXPECT_NEAR(static_cast<double>(d.firstAt), static_cast<double>(inside), 1);
  // Frames left out from a crest to a trough: the wave jumps.
  std::vector<float> skip = clean;
  const float peak = PeakFrom(std::vector<float>(clean.begin() + inside, clean.begin() + inside + 480), 0);
  std::int64_t at = inside;
  while (skip[at] < 0.8f * peak) ++at;
  std::int64_t to = at;
  while (skip[to] > -0.8f * peak) ++to;
  skip.erase(skip.begin() + at + 1, skip.begin() + to);
  d = DropoutsFind(skip, 0);
  EXPECT_EQ(d.zeroRuns, 0);
  EXPECT_GE(d.discontinuities, 1);
  EXPECT_NEAR(static_cast<double>(d.firstAt), static_cast<double>(at + 1), 1);
}

}  // namespace
}  // namespace vandu
