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
  // The tune rendered offline after `startMs` of silence, with a second of tail.
  std::vector<float> Render(std::string_view tune, int times = 1, int startMs = 200) const {
    OfflineSynth synth(soundfont_);
    synth.AdvanceTo(std::int64_t{startMs} * 1'000'000);
    for (int i = 0; i < times; ++i) synth.TunePlay(tune, 0);
    synth.AdvanceTo(synth.NowNs() + 1'000'000'000);
    return Left(synth.Samples());
  }
  // Where the notes of a tune rendered from 200 ms on are sent to sound.
  static std::vector<std::int64_t> Places(int notes, int apartMs) {
    std::vector<std::int64_t> places;
    for (int k = 0; k < notes; ++k) {
      places.push_back(
          FrameAt(200'000'000 + kOfflineLatencyNs + std::int64_t{k} * apartMs * 1'000'000));
    }
    return places;
  }
  std::filesystem::path soundfont_;
};

TEST_F(Recording, ATunePlayedLaterStandsWhereItsRenderDoes) {
  struct Case {
    std::string_view tune;
    int times, notes, apartMs;
  };
  const Case cases[] = {
      {kTuneSnakePlaced, 6, 6, 62}, {kTuneStart, 1, 12, 62}, {kTuneSnakeEnters, 1, 4, 125}};
  for (const Case& c : cases) {
    const std::vector<float> ideal = Render(c.tune, c.times);
    // 100 ms later: 75 whole blocks of the synthesizer, every note moved alike.
    std::int64_t first = -1;
    const std::vector<double> shifts =
        NoteShifts(Render(c.tune, c.times, 300), 0, ideal, Places(c.notes, c.apartMs), &first);
    ASSERT_EQ(shifts.size(), static_cast<std::size_t>(c.notes)) << c.tune;
    for (int k = 0; k < c.notes; ++k) EXPECT_EQ(shifts[k], 0) << c.tune << " note " << k;
    EXPECT_NEAR(static_cast<double>(first - FirstSound(ideal, 0)), 4800, 0) << c.tune;
  }
}

TEST_F(Recording, NotesThatComeLateAreSeenLate) {
  // The fanfare, its second half three blocks (4 ms) later than the first.
  const std::vector<float> onTime = Render(kTuneStart);
  const std::vector<float> late = Render(kTuneStart, 1, 204);
  const std::vector<std::int64_t> places = Places(12, 62);
  std::vector<float> spliced(onTime.begin(), onTime.begin() + places[6] - 200);
  spliced.insert(spliced.end(), late.begin() + places[6] - 200, late.end());
  const std::vector<double> shifts = NoteShifts(spliced, 0, onTime, places);
  ASSERT_EQ(shifts.size(), 12U);
  for (int k = 0; k < 12; ++k) EXPECT_EQ(shifts[k], k < 6 ? 0 : 192) << k;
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
  const std::int64_t inside = Places(12, 62)[5] + 600;
  // Three 64-frame blocks of silence, as a starved server writes them.
  std::vector<float> gap = clean;
  std::fill(gap.begin() + inside, gap.begin() + inside + 189, 0.0f);
  Dropouts d = DropoutsFind(gap, 0);
  EXPECT_EQ(d.zeroRuns, 1);
  EXPECT_NEAR(static_cast<double>(d.firstAt), static_cast<double>(inside), 1);
  // Frames left out from a crest to a trough: the wave jumps.
  std::vector<float> skip = clean;
  const float peak =
      PeakFrom(std::vector<float>(clean.begin() + inside, clean.begin() + inside + 480), 0);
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
