// The synthesizer as a MIDI output: message unpacking, finding a soundfont,
// the device's absence, opening, and the note sleeps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/common/midi_event.h"
#include "tests/synth/offline_synth.h"

namespace vandu {
namespace {

namespace fs = std::filesystem;

// A packed message carries its first byte lowest: 0x794890 unpacks to status 0x90, then 0x48 = 72
// and 0x79 = 121. With running status the low byte is already data, so 0x00794C after 0x90 gives
// 0x90, 76, 121.
TEST(MidiEventUnpack, ReadsTheByteStream) {
  struct Case {
    std::uint32_t packed;
    std::uint8_t runningBefore;
    std::optional<std::array<int, 3>> expected;  // status, data 1, data 2
  };
  const Case cases[] = {
      {0x794890, 0, {{0x90, 72, 121}}},       // note on, channel 1
      {0x104880, 0, {{0x80, 72, 16}}},        // note off
      {0x7F0AB3, 0, {{0xB3, 10, 127}}},       // controller, channel 4
      {0x0005C0, 0, {{0xC0, 5, 0}}},          // program change
      {0x4000E0, 0, {{0xE0, 0, 64}}},         // pitch bend, centre
      {0x00794C, 0x90, {{0x90, 76, 121}}},    // running status: data only
      {0x00794C, 0, std::nullopt},            // data with no status to run on
      {0x0000F8, 0x90, std::nullopt},         // system real-time
      {0x0000FF, 0x90, {{0xFF, 0, 0}}},       // system reset
      {0xFF7FFF90, 0, {{0x90, 0x7F, 0x7F}}},  // top byte and data top bits ignored
  };
  for (const Case& c : cases) {
    // MidiEventUnpack takes the running status by reference and may change it, so each case works
    // on its own copy.
    std::uint8_t running = c.runningBefore;
    const std::optional<MidiEvent> event = MidiEventUnpack(c.packed, running);
    ASSERT_EQ(event.has_value(), c.expected.has_value()) << std::hex << c.packed;
    // The assertion above has shown that both sides agree, so past this line c.expected holds a
    // value and can be dereferenced.
    if (!event) continue;
    EXPECT_EQ((std::array<int, 3>{event->status, event->data1, event->data2}), *c.expected)
        << std::hex << c.packed;
  }
}

// One running status is passed through all the calls, so their order matters: each expectation
// depends on what the calls before it left there.
TEST(MidiEventUnpack, SystemCommonEndsRunningStatusRealTimeDoesNot) {
  std::uint8_t running = 0x90;
  EXPECT_FALSE(MidiEventUnpack(0x0000F8, running));  // timing clock
  EXPECT_EQ(running, 0x90);
  EXPECT_TRUE(MidiEventUnpack(0x00794C, running));   // still runs on the note-on
  EXPECT_FALSE(MidiEventUnpack(0x0000F6, running));  // tune request
  EXPECT_EQ(running, 0);
  EXPECT_FALSE(MidiEventUnpack(0x00794C, running));  // nothing to run on any more
}

class SoundfontSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's files.
    root_ = fs::temp_directory_path() / ("vandu-sf-" + std::to_string(::getpid()));
    fs::create_directories(root_ / "a");
    fs::create_directories(root_ / "b");
  }
  void TearDown() override { fs::remove_all(root_); }
  // The temporary stream is closed at the end of its statement, so the file is complete on return.
  // The parent directory must already exist.
  fs::path Touch(const fs::path& relative) {
    std::ofstream(root_ / relative) << "sf";
    return root_ / relative;
  }
  fs::path root_;
};

TEST_F(SoundfontSearch, TakesTheFirstEntryThatHoldsOne) {
  Touch("a/readme.txt");
  const fs::path plain = Touch("b/Piano.sf2");
  const fs::path gm = Touch("b/TimGM6mb.sf2");
  fs::create_symlink(root_ / "missing.sf2", root_ / "a/default-GM.sf2");  // dangling
  // The first entry is a link to nothing and the second a directory with only a text file and that
  // link, so the search has to go on to b. There TimGM6mb.sf2 wins over Piano.sf2.
  const std::vector<fs::path> search = {root_ / "a/default-GM.sf2", root_ / "a", root_ / "b"};
  EXPECT_EQ(SoundfontFind(search), gm);
  fs::remove(gm);
  EXPECT_EQ(SoundfontFind(search), plain);
  const fs::path chosen = Touch("chosen.sf3");
  // An entry may also name a file itself; standing first, it wins over the directory behind it.
  EXPECT_EQ(SoundfontFind({chosen, root_ / "b"}), chosen);
  EXPECT_EQ(SoundfontFind({root_ / "a", root_ / "nowhere"}), fs::path());
}

// Runs with SDL_AUDIODRIVER set to `driver`, as the game would be started.
class AudioDriver {
 public:
  explicit AudioDriver(const char* driver) {
    // The old value is copied because setenv may invalidate the pointer that getenv returned.
    if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old;
    ::setenv("SDL_AUDIODRIVER", driver, 1);
  }
  ~AudioDriver() {
    if (old_.empty()) {
      ::unsetenv("SDL_AUDIODRIVER");
    } else {
      ::setenv("SDL_AUDIODRIVER", old_.c_str(), 1);
    }
  }

 private:
  std::string old_;
};

std::string ErrorText(SynthMidi& midi, MidiResult error) {
  // Zero-filled, so the text is a terminated string even if the call writes nothing.
  char text[kMidiErrorTextSize] = {};
  midi.midiOutGetErrorTextA(error, text, kMidiErrorTextSize);
  return text;
}

TEST(SynthAbsent, NoSoundfontMeansNoDevice) {
  // Working audio leaves the soundfont as the only thing lacking. Declared before the synthesizer,
  // the guard is destroyed after it.
  AudioDriver dummy("dummy");
  std::unique_ptr<SynthMidi> midi = SynthMidiCreate({"/nonexistent/soundfonts"});
  EXPECT_EQ(midi->midiOutGetNumDevs(), 0u);
  MidiHandle handle = 0;
  const MidiResult error = midi->midiOutOpen(&handle, kMidiMapper, 0, 0, kCallbackWindow);
  EXPECT_NE(error, kMidiNoError);
  EXPECT_EQ(ErrorText(*midi, error),
            "no General MIDI soundfont is installed (install timgm6mb-soundfont)");
}

TEST(SynthAbsent, FailingAudioMeansNoDevice) {
  // Without a soundfont the reason would name that instead of the audio.
  if (SystemSoundfont().empty()) GTEST_SKIP() << "no GM soundfont installed";
  AudioDriver none("no-such-driver");
  std::unique_ptr<SynthMidi> midi = SynthMidiCreate();
  EXPECT_EQ(midi->midiOutGetNumDevs(), 0u);
  // rfind from position 0 tests for a prefix; the rest of the reason is left open.
  EXPECT_EQ(midi->Reason().rfind("audio: ", 0), 0u) << midi->Reason();
}

TEST(SynthAbsent, TunesReturnAtOnceWithoutSleeping) {
  OfflineSynth synth("/nonexistent/TimGM6mb.sf2");
  EXPECT_EQ(synth.Synth().midiOutGetNumDevs(), 0u);
  EXPECT_EQ(synth.TunePlay("E16 U16 E16 G04 ", 0), "No MIDI Device");
  // The tune would last 3 * 125 + 500 = 875 ms, so a clock still at 0 shows that no note was
  // waited for.
  EXPECT_EQ(synth.NowNs(), 0);
  EXPECT_TRUE(synth.Sent().empty());
}

TEST(SynthPresent, OpensOnAudioAndServesOneHandleAtATime) {
  if (SystemSoundfont().empty()) GTEST_SKIP() << "no GM soundfont installed";
  AudioDriver dummy("dummy");
  std::unique_ptr<SynthMidi> midi = SynthMidiCreate();
  ASSERT_EQ(midi->midiOutGetNumDevs(), 1u) << midi->Reason();
  MidiHandle first = 0, second = 0;
  ASSERT_EQ(midi->midiOutOpen(&first, kMidiMapper, 1, 0, kCallbackWindow), kMidiNoError);
  const MidiResult busy = midi->midiOutOpen(&second, kMidiMapper, 1, 0, kCallbackWindow);
  EXPECT_EQ(busy, kMidiErrorAllocated);
  EXPECT_EQ(ErrorText(*midi, busy), "the synthesizer is already open");
  EXPECT_EQ(midi->midiOutClose(first), kMidiNoError);
  EXPECT_NE(midi->midiOutShortMsg(first, 0x794890), kMidiNoError);  // closed handle
  // Closing the first handle has freed the synthesizer, so the open that was refused before now
  // succeeds.
  EXPECT_EQ(midi->midiOutOpen(&second, kMidiMapper, 1, 0, kCallbackWindow), kMidiNoError);
  EXPECT_EQ(midi->midiOutClose(second), kMidiNoError);
}

TEST(SynthPresent, ErrorTextFitsTheBuffer) {
  SynthMidi midi("no General MIDI soundfont is installed");
  char text[8];
  // Filled with non-zero bytes so that the terminator can only come from the call: 8 bytes hold
  // the 7 characters "no Gene" and the zero.
  std::fill(std::begin(text), std::end(text), 'x');
  midi.midiOutGetErrorTextA(kMidiOutErrorUnavailable, text, sizeof text);
  EXPECT_EQ(std::string(text), "no Gene");
}

}  // namespace
}  // namespace vandu
