/*
 * Renders the synthesizer into memory against a clock that moves only when told to, so no real
 * time or audio device is involved. OfflineSynth collects stereo buffers as its player or a test
 * advances the clock, while BlockRender feeds prepared messages to a separate synthesizer block by
 * block and keeps one channel.
 */
#include "tests/synth/offline_synth.h"

#include <algorithm>

namespace vandu {

OfflineSynth::OfflineSynth(const std::filesystem::path& soundfont)
    : synth_(soundfont, kOfflineRate, kSynthLatencyMarginNs,
             SynthClock{[this] { return nowNs_; }}) {}

void OfflineSynth::AdvanceTo(std::int64_t ns) {
  while (nextBufferNs_ <= ns) {
    // The synthesizer reads this clock while rendering, so it must show the buffer's own start,
    // not the target time.
    nowNs_ = nextBufferNs_;
    const std::size_t at = samples_.size();
    samples_.resize(at + 2 * kOfflineBufferFrames);
    synth_.Render(samples_.data() + at, kOfflineBufferFrames);
    ++buffersRendered_;
    // Computed from the count so that rounding never adds up: buffer 3 starts at 16,000,000 ns,
    // where three truncated steps of 5,333,333 would give 15,999,999.
    nextBufferNs_ = static_cast<std::int64_t>(static_cast<double>(buffersRendered_) *
                                              kOfflineBufferFrames * 1e9 / kOfflineRate);
  }
  // A target in the past leaves the clock alone.
  if (ns > nowNs_) nowNs_ = ns;
}

std::string OfflineSynth::TunePlay(std::string_view fumen, int tailMs) {
  std::string status = player_.Play(fumen);
  // The tail counts from wherever Play left the clock.
  AdvanceTo(nowNs_ + std::int64_t{tailMs} * 1'000'000);
  return status;
}

std::vector<float> BlockRender(const std::filesystem::path& soundfont,
                               std::vector<BlockMessage> messages, std::int64_t blocks) {
  // Each block is one render call on a clock that keeps pace with it; a
  // message stamped a second before the clock's start is overdue at once,
  // so the synthesizer applies it before the call's first frame.
  std::int64_t nowNs = 0;
  SynthMidi synth(soundfont, kOfflineRate, kSynthLatencyMarginNs,
                  SynthClock{[&] { return nowNs; }});
  synth.StampSet([] { return std::int64_t{-1'000'000'000}; });
  MidiHandle handle = 0;
  synth.midiOutOpen(&handle, kMidiMapper, 0, 0, 0);
  // Stable, so messages for the same block keep the caller's order.
  std::stable_sort(messages.begin(), messages.end(),
                   [](const BlockMessage& a, const BlockMessage& b) { return a.block < b.block; });
  std::vector<float> stereo(2 * kSynthBlockFrames);
  std::vector<float> left;
  left.reserve(static_cast<std::size_t>(blocks * kSynthBlockFrames));
  auto next = messages.begin();
  for (std::int64_t block = 0; block < blocks; ++block) {
    // Messages for block `blocks` or later are never sent.
    for (; next != messages.end() && next->block <= block; ++next) {
      synth.midiOutShortMsg(handle, next->packed);
    }
    nowNs = static_cast<std::int64_t>(static_cast<double>(block * kSynthBlockFrames) * 1e9 /
                                      kOfflineRate);
    synth.Render(stereo.data(), kSynthBlockFrames);
    for (int i = 0; i < kSynthBlockFrames; ++i) left.push_back(stereo[2 * i]);
  }
  synth.midiOutClose(handle);
  return left;
}

std::filesystem::path SystemSoundfont() {
  return SoundfontFind(SoundfontSearchPaths());
}

}  // namespace vandu
