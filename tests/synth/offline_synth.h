// The synthesizer on a fake clock, rendered offline as an audio device would:
// every time the clock passes the start of a buffer, the "callback" renders
// that buffer. The tune player runs on it through a minimal platform, and
// every message it sends is recorded on the way to the synthesizer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/frmvandu.h"
#include "platform/synth/synth_midi.h"

namespace vandu {

inline constexpr double kOfflineRate = 48000;
inline constexpr int kOfflineBufferFrames = 256;
inline constexpr std::int64_t kOfflineLatencyNs = 7'333'333;

struct SentMessage {
  std::int64_t sentNs;
  std::uint32_t packed;
};

class OfflineSynth final : public Platform, public MidiApi {
 public:
  explicit OfflineSynth(const std::filesystem::path& soundfont);

  SynthMidi& Synth() { return *synth_; }
  // Left and right interleaved, from the clock's zero on.
  const std::vector<float>& Samples() const { return samples_; }
  const std::vector<SentMessage>& Sent() const { return sent_; }
  std::int64_t NowNs() const { return nowNs_; }

  // Plays `fumen` the game's way and renders on until `tailMs` after it ended.
  std::string TunePlay(std::string_view fumen, int tailMs);
  // Moves the clock on, rendering each buffer whose start it passes.
  void AdvanceTo(std::int64_t ns);

  // Platform: only the MIDI output is used by the tune player.
  void Sleep(int) override {}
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
  MidiApi& Midi() override { return *this; }

  // MidiApi: the synthesizer's, with each short message recorded.
  std::uint32_t midiOutGetNumDevs() override { return synth_->midiOutGetNumDevs(); }
  MidiResult midiOutOpen(MidiHandle* handle, std::uint32_t deviceId, std::uintptr_t callback,
                         std::uintptr_t instance, std::uint32_t flags) override {
    return synth_->midiOutOpen(handle, deviceId, callback, instance, flags);
  }
  MidiResult midiOutGetErrorTextA(MidiResult error, char* text, std::uint32_t size) override {
    return synth_->midiOutGetErrorTextA(error, text, size);
  }
  MidiResult midiOutShortMsg(MidiHandle handle, std::uint32_t message) override {
    sent_.push_back({nowNs_, message});
    return synth_->midiOutShortMsg(handle, message);
  }
  MidiResult midiOutReset(MidiHandle handle) override { return synth_->midiOutReset(handle); }
  MidiResult midiOutClose(MidiHandle handle) override { return synth_->midiOutClose(handle); }
  void Sleep(std::uint32_t ms) override { synth_->Sleep(ms); }

 private:
  std::int64_t nowNs_ = 0;
  std::int64_t nextBufferNs_ = 0;
  std::int64_t buffersRendered_ = 0;
  std::vector<float> samples_;
  std::vector<SentMessage> sent_;
  std::unique_ptr<SynthMidi> synth_;
  frmvandu window_{*this};
};

// The GM soundfont the system search finds (empty when none is installed).
std::filesystem::path SystemSoundfont();

// Sample index (in frames) of the clock time `ns`, and back.
inline std::int64_t FrameAt(std::int64_t ns) {
  return static_cast<std::int64_t>(static_cast<double>(ns) * kOfflineRate / 1e9 + 0.5);
}
inline double MsAtFrame(double frame) {
  return frame * 1000.0 / kOfflineRate;
}

}  // namespace vandu
