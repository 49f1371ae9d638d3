// The synthesizer rendering tunes offline on a fake clock: notes start where
// they were sent plus one constant latency, to the synth's 64-frame block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "midiapi/fumen.h"
#include "tests/common/tune_messages.h"
#include "tests/synth/offline_synth.h"

namespace vandu {
namespace {

constexpr std::int64_t kSynthBlockFrames = 64;
constexpr std::string_view kTune = kEntryTune;

class SynthTiming : public ::testing::Test {
 protected:
  void SetUp() override {
    soundfont_ = SystemSoundfont();
    if (soundfont_.empty()) GTEST_SKIP() << "no GM soundfont installed";
  }

  // The first frame where the two tunes sound different: FluidSynth renders
  // deterministically, so that is where the first message they don't share
  // took effect.
  std::int64_t FirstDifferentFrame(std::string_view tune, std::string_view other) const {
    OfflineSynth a(soundfont_), b(soundfont_);
    a.TunePlay(tune, 100);
    b.TunePlay(other, 100);
    const auto [diff, unused] = std::mismatch(a.Samples().begin(), a.Samples().end(),
                                              b.Samples().begin(), b.Samples().end());
    return (diff - a.Samples().begin()) / 2;
  }

  std::filesystem::path soundfont_;
};

TEST_F(SynthTiming, FirstNoteSoundsOneLatencyAfterItsNoteOn) {
  const std::int64_t onset = FirstDifferentFrame(kTune, " 04 ");
  EXPECT_GE(onset, FrameAt(kOfflineLatencyNs));
  EXPECT_LE(onset, FrameAt(kOfflineLatencyNs) + kSynthBlockFrames);
}

TEST_F(SynthTiming, NotesStartAsFarApartAsTheyWereSent) {
  // Each tune on the right shares everything with the tune up to one note-on.
  struct Case {
    std::string_view sharedUpTo;
    int expectedMs;
  };
  const Case cases[] = {{"E16  16 ", 125}, {"E16 U16  16 ", 250}, {"E16 U16 E16  04 ", 375}};
  const std::int64_t first = FirstDifferentFrame(kTune, " 04 ");
  for (const Case& c : cases) {
    const std::int64_t onset = FirstDifferentFrame(kTune, c.sharedUpTo);
    const std::int64_t expected = FrameAt(std::int64_t{c.expectedMs} * 1'000'000);
    EXPECT_LE(std::abs(onset - first - expected), kSynthBlockFrames)
        << c.sharedUpTo << ": " << MsAtFrame(static_cast<double>(onset - first)) << " ms";
  }
}

TEST_F(SynthTiming, LastNoteLastsItsLength) {
  const std::int64_t onset = FirstDifferentFrame(kTune, "E16 U16 E16  04 ");
  // A longer last note differs from the shorter one where the note-off landed.
  const std::int64_t release = FirstDifferentFrame(kTune, "E16 U16 E16 G02 ");
  EXPECT_LE(std::abs(release - onset - FrameAt(500'000'000)), kSynthBlockFrames)
      << MsAtFrame(static_cast<double>(release - onset)) << " ms";
}

TEST_F(SynthTiming, RestIsSilentAndSendsNothing) {
  OfflineSynth synth(soundfont_);
  EXPECT_EQ(synth.TunePlay(" 16 ", 50), "Success");
  EXPECT_TRUE(synth.Sent().empty());
  EXPECT_GT(synth.Samples().size(), 2u * FrameAt(125'000'000));
  // The reverb keeps a faint bias against denormal numbers, far below hearing.
  constexpr float kInaudible = 1e-6f;  // -120 dBFS
  EXPECT_TRUE(std::all_of(synth.Samples().begin(), synth.Samples().end(),
                          [](float s) { return std::abs(s) < kInaudible; }));
}

TEST_F(SynthTiming, SendsExactlyTheNotePairsOnTheBeat) {
  OfflineSynth synth(soundfont_);
  EXPECT_EQ(synth.TunePlay(kEntryTune, 0), "Success");
  std::vector<std::pair<std::int64_t, std::uint32_t>> sent;
  for (const SentMessage& m : synth.Sent()) sent.emplace_back(m.sentNs, m.packed);
  EXPECT_EQ(sent, EntryTuneMessages());
}

TEST_F(SynthTiming, ResetReleasesLikeNoteOffs) {
  // Two keys held, then either a reset or their two note-offs at that moment:
  // the same sound, release tails included.
  const auto play = [this](bool reset) {
    OfflineSynth synth(soundfont_);
    SynthMidi& midi = synth.Synth();
    MidiHandle handle = 0;
    EXPECT_EQ(midi.midiOutOpen(&handle, kMidiMapper, 0, 0, kCallbackWindow), kMidiNoError);
    midi.midiOutShortMsg(handle, MidiMessagePack(0x90, 72, 121));
    midi.midiOutShortMsg(handle, MidiMessagePack(0x90, 79, 121));
    synth.AdvanceTo(100'000'000);
    if (reset) {
      midi.midiOutReset(handle);
    } else {
      midi.midiOutShortMsg(handle, MidiMessagePack(0x80, 72, 16));
      midi.midiOutShortMsg(handle, MidiMessagePack(0x80, 79, 16));
    }
    synth.AdvanceTo(400'000'000);
    midi.midiOutClose(handle);
    return synth.Samples();
  };
  const std::vector<float> reset = play(true);
  EXPECT_EQ(reset, play(false));
  // Still sounding after the reset: released, not cut.
  const std::size_t after = 2 * FrameAt(120'000'000);
  EXPECT_TRUE(std::any_of(reset.begin() + after, reset.end(), [](float s) { return s != 0.0f; }));
}

}  // namespace
}  // namespace vandu
