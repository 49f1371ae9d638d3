// Plays tunes through any MIDI output the way the game does, and records the
// short messages on their way to it.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/frmvandu.h"
#include "midiapi/midi_forwarder.h"
#include "platform/common/precise_clock.h"
#include "platform/common/sleep_chain.h"

namespace vandu {

struct SentMessage {
  std::int64_t sentNs;
  std::uint32_t packed;
};

// Passes every call on to `output`, noting each short message with the time.
class RecordingMidi final : public MidiForwarder {
 public:
  RecordingMidi(MidiApi& output, std::function<std::int64_t()> now)
      : MidiForwarder(output), now_(std::move(now)) {}
  const std::vector<SentMessage>& Sent() const { return sent_; }

  MidiResult midiOutShortMsg(MidiHandle handle, std::uint32_t message) override {
    sent_.push_back({now_(), message});
    return output_.midiOutShortMsg(handle, message);
  }

 private:
  std::function<std::int64_t()> now_;
  std::vector<SentMessage> sent_;
};

// A platform that has nothing but a MIDI output and a clock to wait on: enough
// for the tune player. Its waits chain their deadlines as the desktop's do.
class TunePlayer final : public Platform {
 public:
  explicit TunePlayer(MidiApi& midi, std::function<std::int64_t()> now = MonotonicNowNs,
                      std::function<void(std::int64_t)> sleepUntil = SleepUntilNs,
                      std::int64_t chainNs = SleepChain::kChainNs)
      : midi_(midi), now_(std::move(now)), sleepUntil_(std::move(sleepUntil)), chain_(chainNs) {}

  // Plays `fumen` as the game does: a whole note of 0 (2000 ms), the status back.
  std::string Play(std::string_view fumen) {
    Integer wholeNoteMs = 0;
    return window_.MusicPlay(fumen, window_.Handle(), wholeNoteMs);
  }

  // Waits end `ahead` before their deadlines, as the desktop's do for its
  // synthesizer, which is told before a wait that blocks.
  void WaitAheadSet(std::function<std::int64_t()> ahead) { ahead_ = std::move(ahead); }
  void SentTellSet(std::function<void()> tell) { sentTell_ = std::move(tell); }
  // The moment on the waits' timeline, as the desktop stamps its notes.
  std::int64_t MomentNow() { return chain_.Stamp(now_()); }

  void Sleep(int ms) override {
    chain_.AheadSet(ahead_ ? ahead_() : 0);
    const std::int64_t wake = chain_.WakeFor(chain_.DeadlineFor(now_(), ms));
    if (sentTell_ && wake > now_()) sentTell_();
    sleepUntil_(wake);
  }
  void DoEvents() override {}
  bool AskYesNo(std::string_view, std::string_view) override { return false; }
  [[noreturn]] void EndProgram() override { std::abort(); }
  float ScreenWidth() override { return 0; }
  float ScreenHeight() override { return 0; }
  float WindowWidth() override { return 0; }
  float WindowHeight() override { return 0; }
  void WindowTopSet(float) override {}
  void WindowLeftSet(float) override {}
  void KeyPreviewSet(bool) override {}
  double Rnd() override { return 0; }
  void Randomize() override {}
  MidiApi& Midi() override { return midi_; }

 private:
  MidiApi& midi_;
  std::function<std::int64_t()> now_;
  std::function<void(std::int64_t)> sleepUntil_;
  std::function<std::int64_t()> ahead_;
  std::function<void()> sentTell_;
  SleepChain chain_;
  frmvandu window_{*this};
};

// The game's tunes, each once.
inline const std::vector<std::string_view> kGameTunes = {
    kTuneSnakePlaced, kTuneStart,       kTuneDig,      kTuneTrap,
    kTuneSnakeEnters, kTuneWarnOrEaten, kTuneBaseLost,
};

}  // namespace vandu
