// The WinMM adapter: each MIDI call of the tune player reaches the multimedia
// API as the same call with the same values, and the messages are the ones
// the Linux synthesizer is tested against. The system's own WinMM (Wine's
// here, with no MIDI device) gives the game's "No MIDI Device".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/common/midi_event.h"
#include "platform/win32/winmm_midi.h"
#include "tests/common/tune_messages.h"
#include "tests/synth/tune_player.h"

namespace vandu {
namespace {

// Stands in for winmm.dll and notes every call.
struct FakeWinMm {
  // The API's function pointers carry no context argument, so the state they share has to be
  // static. It outlives a test, which is why the tests that use this table call Reset first.
  static inline UINT devices = 1;
  static inline MMRESULT openResult = MMSYSERR_NOERROR;
  static inline std::vector<std::string> calls;
  static inline std::vector<DWORD> messages;
  // A clock in nanoseconds that moves only when the player sleeps, so a whole tune plays without
  // real waiting.
  static inline std::int64_t nowNs = 0;
  static inline std::vector<std::int64_t> sentNs;

  static void Reset(UINT deviceCount, MMRESULT openAnswer) {
    devices = deviceCount;
    openResult = openAnswer;
    calls.clear();
    messages.clear();
    sentNs.clear();
    nowNs = 0;
  }
  // 0x5A is 90 in decimal, the number that Of writes into entries such as "reset 90".
  static HMIDIOUT Handle() { return reinterpret_cast<HMIDIOUT>(std::uintptr_t{0x5A}); }
  static std::string Of(HMIDIOUT h) { return std::to_string(reinterpret_cast<std::uintptr_t>(h)); }

  static UINT WINAPI GetNumDevs() {
    calls.push_back("getNumDevs");
    return devices;
  }
  static MMRESULT WINAPI Open(LPHMIDIOUT out, UINT id, DWORD_PTR callback, DWORD_PTR instance,
                              DWORD flags) {
    calls.push_back("open " + std::to_string(id) + " " + std::to_string(callback) + " " +
                    std::to_string(instance) + " " + std::to_string(flags));
    // The handle is written only when the open succeeds; on failure the caller's variable stays as
    // it was.
    if (openResult == MMSYSERR_NOERROR) *out = Handle();
    return openResult;
  }
  static MMRESULT WINAPI ErrorText(MMRESULT error, LPSTR text, UINT size) {
    calls.push_back("errorText " + std::to_string(error) + " " + std::to_string(size));
    // Passed on to the system's own function, so the text depends on the system and a test must
    // fetch its expected text the same way.
    return ::midiOutGetErrorTextA(error, text, size);
  }
  static MMRESULT WINAPI ShortMsg(HMIDIOUT h, DWORD message) {
    // A message sent to another handle is refused and not recorded, so the recorded messages also
    // show that the adapter passed on the handle it got from Open.
    if (h != Handle()) return MMSYSERR_INVALHANDLE;
    messages.push_back(message);
    sentNs.push_back(nowNs);
    return MMSYSERR_NOERROR;
  }
  static MMRESULT WINAPI Reset(HMIDIOUT h) {
    calls.push_back("reset " + Of(h));
    return MMSYSERR_NOERROR;
  }
  static MMRESULT WINAPI Close(HMIDIOUT h) {
    calls.push_back("close " + Of(h));
    return MMSYSERR_NOERROR;
  }
  // Reset is overloaded here; the type of the table's field picks the one taking a handle, not the
  // one that prepares a test.
  static WinMmFunctions Table() { return {GetNumDevs, Open, ErrorText, ShortMsg, Reset, Close}; }
};

class WinMmAdapter : public ::testing::Test {
 protected:
  std::string Play(std::string_view tune) {
    // The sleep callback receives an absolute time, not a duration, so it sets the clock instead
    // of adding to it.
    TunePlayer player(
        midi_, [] { return FakeWinMm::nowNs; }, [](std::int64_t ns) { FakeWinMm::nowNs = ns; });
    return player.Play(tune);
  }
  WinMmMidi midi_{FakeWinMm::Table()};
  // 0x1234 is 4660 in decimal, the callback value expected in the "open" entry.
  const HWND window_ = reinterpret_cast<HWND>(std::uintptr_t{0x1234});
};

TEST_F(WinMmAdapter, SendsTheSynthesizersMessagesOnTheBeat) {
  FakeWinMm::Reset(1, MMSYSERR_NOERROR);
  EXPECT_EQ(Play(kEntryTune), "Success");
  std::vector<std::pair<std::int64_t, std::uint32_t>> sent;
  for (std::size_t k = 0; k < FakeWinMm::messages.size(); ++k)
    sent.emplace_back(FakeWinMm::sentNs[k], FakeWinMm::messages[k]);
  EXPECT_EQ(sent, EntryTuneMessages());
  // Read as the synthesizer reads them: channel 1, velocities 121 and 16.
  std::uint8_t running = 0;
  // The running status is declared outside the loop because each unpacking may depend on the
  // message before it.
  for (DWORD m : FakeWinMm::messages) {
    const std::optional<MidiEvent> e = MidiEventUnpack(m, running);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Channel(), 0);
    EXPECT_EQ(e->data2, e->Kind() == kMidiNoteOn ? 121 : 16);
  }
}

TEST_F(WinMmAdapter, OpensTheMapperForTheRealWindowThenResetsAndCloses) {
  FakeWinMm::Reset(1, MMSYSERR_NOERROR);
  midi_.WindowSet(window_, 1);  // the game's own handle for its window is 1
  Play("B32 ");
  const std::vector<std::string> expected = {
      "getNumDevs",
      "open 4294967295 4660 0 65536",  // MIDI_MAPPER, the window, CALLBACK_WINDOW
      "reset 90",
      "close 90",
  };
  EXPECT_EQ(FakeWinMm::calls, expected);
  // One note gives a note-on and a note-off. ShortMsg records them apart from the calls, so the
  // list above has no entry for them.
  EXPECT_EQ(FakeWinMm::messages.size(), 2u);
}

TEST_F(WinMmAdapter, SilenceResetsOnlyAnOpenOutput) {
  FakeWinMm::Reset(1, MMSYSERR_NOERROR);
  midi_.Silence();
  EXPECT_TRUE(FakeWinMm::calls.empty());
  MidiHandle handle = 0;
  // Opened directly, not through Play, which would have closed the output again before Silence
  // could be tried.
  ASSERT_EQ(midi_.midiOutOpen(&handle, kMidiMapper, 0, 0, kCallbackWindow), kMidiNoError);
  midi_.Silence();
  EXPECT_EQ(FakeWinMm::calls.back(), "reset 90");
  midi_.midiOutClose(handle);
  // Drops the entries of the open, reset and close, so that anything found afterwards can only
  // come from the last Silence.
  FakeWinMm::calls.clear();
  midi_.Silence();
  EXPECT_TRUE(FakeWinMm::calls.empty());
}

TEST_F(WinMmAdapter, NoDeviceAndAFailedOpenGiveThePlayersStatus) {
  FakeWinMm::Reset(0, MMSYSERR_NOERROR);
  EXPECT_EQ(Play(kEntryTune), "No MIDI Device");
  // The exact list shows that the player stopped after counting the devices and never tried to
  // open one.
  EXPECT_EQ(FakeWinMm::calls, std::vector<std::string>{"getNumDevs"});

  FakeWinMm::Reset(1, MMSYSERR_ALLOCATED);
  char text[MAXERRORLENGTH] = {};
  ::midiOutGetErrorTextA(MMSYSERR_ALLOCATED, text, sizeof text);
  // With an empty text the next comparison would pass even if the adapter lost the message.
  ASSERT_NE(text[0], '\0');
  EXPECT_EQ(Play(kEntryTune), std::string("MIDI Can not Open ") + text);
  // MMSYSERR_ALLOCATED is 4, and 256 is the buffer size handed to the error text call.
  EXPECT_EQ(FakeWinMm::calls.back(), "errorText 4 256");
  EXPECT_TRUE(FakeWinMm::messages.empty());
}

TEST(SystemWinMm, WithoutADeviceTunesPlaySilentlyAtOnce) {
  WinMmMidi midi;
  if (midi.midiOutGetNumDevs() != 0) GTEST_SKIP() << "this system has a MIDI output";
  std::int64_t slept = 0;
  TunePlayer player(
      midi, [] { return std::int64_t{0}; }, [&](std::int64_t ns) { slept = std::max(slept, ns); });
  EXPECT_EQ(player.Play(kEntryTune), "No MIDI Device");
  EXPECT_EQ(slept, 0);
}

}  // namespace
}  // namespace vandu
