// The synthesizer on a fake clock, rendered offline as an audio device would:
// every time the clock passes the start of a buffer, the "callback" renders
// that buffer. Tunes are played the game's way and their messages recorded.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/synth/synth_midi.h"
#include "tests/synth/tune_player.h"

namespace vandu {

inline constexpr double kOfflineRate = 48000;
inline constexpr int kOfflineBufferFrames = 256;
// One buffer ahead (the fake device's lead) plus the margin.
inline constexpr std::int64_t kOfflineLatencyNs = 7'333'333;

class OfflineSynth {
 public:
  explicit OfflineSynth(const std::filesystem::path& soundfont);

  SynthMidi& Synth() { return synth_; }
  // Left and right interleaved, from the clock's zero on.
  const std::vector<float>& Samples() const { return samples_; }
  const std::vector<SentMessage>& Sent() const { return recorder_.Sent(); }
  std::int64_t NowNs() const { return nowNs_; }

  // Plays `fumen` and renders on until `tailMs` after it ended.
  std::string TunePlay(std::string_view fumen, int tailMs);
  // Moves the clock on, rendering each buffer whose start it passes.
  void AdvanceTo(std::int64_t ns);

 private:
  std::int64_t nowNs_ = 0;
  std::int64_t nextBufferNs_ = 0;
  std::int64_t buffersRendered_ = 0;
  std::vector<float> samples_;
  SynthMidi synth_;
  RecordingMidi recorder_{synth_, [this] { return nowNs_; }};
  TunePlayer player_{recorder_, [this] { return nowNs_; },
                     [this](std::int64_t ns) { AdvanceTo(ns); }};
};

// FluidSynth applies every message at the start of one of its blocks of
// this many frames.
inline constexpr int kSynthBlockFrames = 64;

// A message and the block (counted from the synthesizer's creation) it is
// applied at.
struct BlockMessage {
  std::int64_t block;
  std::uint32_t packed;
};
// The left channel of a new synthesizer on `soundfont` rendering `blocks`
// blocks, each message applied at the start of its block: the sound of a
// tune whose every message landed where `messages` says.
std::vector<float> BlockRender(const std::filesystem::path& soundfont,
                               std::vector<BlockMessage> messages, std::int64_t blocks);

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
