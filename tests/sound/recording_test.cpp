// The recording checks on the synthesizer's own offline renders, whose
// notes start where they were sent: each onset is found on the frame it
// began, a note sent late is seen moved and a note-off sent late is not, a
// clean render shows no dropout, and a gap or a skip cut into a sounding
// note is found.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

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

// How a tune was played: from `startMs` on, with the note-offs and the
// note-ons of one moment (or of every moment from it on) sent later than
// the tune has them. A message the
// game's thread sends late is placed late (the offline device's lead is one
// 256-frame buffer); 1'333'334 ns is one block of the synthesizer.
struct Played {
  const char* what;
  std::string_view tune;
  int times;
  int startMs;
  std::size_t moment;  // counted over the moments with a note-on, the first 0
  std::int64_t offLateNs, onLateNs;
  int noteOffBlocks;  // what the check is to find for that note
  bool onward = false;
};

void PrintTo(const Played& played, std::ostream* out) {
  *out << played.what;
}

class RecordingPlayed : public Recording, public ::testing::WithParamInterface<Played> {};

// The block FluidSynth starts a message on that the offline device places
// at the frame of `ns` plus its lead.
std::int64_t BlockFrameAt(std::int64_t ns) {
  const std::int64_t frame = FrameAt(ns + kOfflineLatencyNs);
  return (frame + kSynthBlockFrames - 1) / kSynthBlockFrames * kSynthBlockFrames;
}

TEST_P(RecordingPlayed, EachNoteIsFoundOnTheFrameItBegan) {
  const Played& c = GetParam();
  OfflineSynth sent(soundfont_);
  sent.AdvanceTo(std::int64_t{c.startMs} * 1'000'000);
  for (int i = 0; i < c.times; ++i) sent.TunePlay(c.tune, 0);
  const std::vector<TuneMoment> moments = TuneMomentsOf(sent.Sent());

  // The same messages again, one moment's moved, into the synthesizer.
  struct Message {
    std::int64_t ns;
    std::uint32_t packed;
  };
  std::vector<Message> messages;
  std::vector<std::int64_t> expected;  // each note-on moment's first frame
  std::size_t withNoteOn = 0;
  for (std::size_t i = 0; i < sent.Sent().size(); ++i) {
    const SentMessage& m = sent.Sent()[i];
    const bool on = (m.packed & 0xF0) == 0x90;
    const bool moved = c.onward ? withNoteOn >= c.moment : withNoteOn == c.moment;
    messages.push_back({m.sentNs + (moved ? (on ? c.onLateNs : c.offLateNs) : 0), m.packed});
    if (on) {
      expected.push_back(BlockFrameAt(messages.back().ns));
      ++withNoteOn;
    }
  }
  std::stable_sort(messages.begin(), messages.end(),
                   [](const Message& a, const Message& b) { return a.ns < b.ns; });
  OfflineSynth played(soundfont_);
  MidiHandle handle = 0;
  ASSERT_EQ(played.Synth().midiOutOpen(&handle, kMidiMapper, 0, 0, 0), kMidiNoError);
  for (const Message& m : messages) {
    played.AdvanceTo(m.ns);
    played.Synth().midiOutShortMsg(handle, m.packed);
  }
  played.AdvanceTo(played.NowNs() + 1'000'000'000);

  const std::vector<NoteOnset> onsets =
      NoteOnsetsFind(Left(played.Samples()), 0, moments, soundfont_);
  ASSERT_EQ(onsets.size(), expected.size()) << c.what;
  const double moveMs = static_cast<double>(c.onLateNs) / 1e6;
  for (std::size_t k = 0; k < onsets.size(); ++k) {
    SCOPED_TRACE(std::string(c.what) + ", note " + std::to_string(k));
    EXPECT_TRUE(onsets[k].found) << "mismatch " << onsets[k].mismatch;
    EXPECT_EQ(onsets[k].frame, expected[k]);
    const bool moved = (c.onward ? k >= c.moment : k == c.moment) && k > 0;
    EXPECT_EQ(onsets[k].noteOffBlocks, moved ? c.noteOffBlocks : 0);
    // Placed as sent: less than one block either side; moved: by its move
    // give or take that block.
    EXPECT_LT(std::abs(onsets[k].errorMs - (moved ? moveMs : 0)), kBlockMs);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tunes, RecordingPlayed,
    ::testing::Values(
        Played{"the entry notes as sent", kTuneSnakePlaced, 6, 300, 0, 0, 0, 0},
        Played{"the fanfare as sent", kTuneStart, 1, 271, 0, 0, 0, 0},
        Played{"a phrase of 125 ms notes as sent", kTuneSnakeEnters, 1, 200, 0, 0, 0, 0},
        // The game's thread woke late: a note and the note-off before it.
        Played{"an entry note three blocks late", kTuneSnakePlaced, 6, 200, 3, 4'000'000, 4'000'000,
               0},
        Played{"a fanfare note three blocks late", kTuneStart, 1, 200, 5, 4'000'000, 4'000'000, 0},
        // A tail that ends one block later moves no note.
        Played{"a fanfare note-off one block late", kTuneStart, 1, 200, 4, 1'333'334, 0, 1},
        // A callback between the two messages: the note-on alone late.
        Played{"an entry note one block after its note-off", kTuneSnakePlaced, 6, 200, 2, 0,
               1'333'334, -1},
        // The rest of a tune shifted against its first notes, a little or
        // by most of a note.
        Played{"the fanfare after its first note three blocks late", kTuneStart, 1, 200, 1,
               4'000'000, 4'000'000, 0, true},
        Played{"the entry notes from the third on 37 ms early", kTuneSnakePlaced, 6, 200, 2,
               -37'000'000, -37'000'000, 0, true}),
    [](const ::testing::TestParamInfo<Played>& info) {
      std::string name;
      for (const char* c = info.param.what; *c; ++c) name += std::isalnum(*c) ? *c : '_';
      return name;
    });

TEST_F(Recording, ANoteCutByAGapIsNotPlacedAnywhere) {
  // The fanfare with three blocks of silence 3 ms into its fifth note: no
  // render with that note anywhere explains it, and the notes before and
  // after are found all the same.
  OfflineSynth sent(soundfont_);
  sent.AdvanceTo(200'000'000);
  sent.TunePlay(kTuneStart, 0);
  sent.AdvanceTo(sent.NowNs() + 1'000'000'000);
  std::vector<float> gap = Left(sent.Samples());
  const std::int64_t inside = BlockFrameAt(200'000'000 + 4 * 62'000'000) + 144;
  std::fill(gap.begin() + inside, gap.begin() + inside + 189, 0.0f);
  const std::vector<NoteOnset> onsets =
      NoteOnsetsFind(gap, 0, TuneMomentsOf(sent.Sent()), soundfont_);
  ASSERT_EQ(onsets.size(), 12U);
  for (std::size_t k = 0; k < onsets.size(); ++k) EXPECT_EQ(onsets[k].found, k != 4) << k;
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
