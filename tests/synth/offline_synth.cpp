#include "tests/synth/offline_synth.h"

namespace vandu {

OfflineSynth::OfflineSynth(const std::filesystem::path& soundfont)
    : synth_(soundfont, kOfflineRate, kSynthLatencyMarginNs,
             SynthClock{[this] { return nowNs_; }}) {}

void OfflineSynth::AdvanceTo(std::int64_t ns) {
  while (nextBufferNs_ <= ns) {
    nowNs_ = nextBufferNs_;
    const std::size_t at = samples_.size();
    samples_.resize(at + 2 * kOfflineBufferFrames);
    synth_.Render(samples_.data() + at, kOfflineBufferFrames);
    ++buffersRendered_;
    nextBufferNs_ = static_cast<std::int64_t>(static_cast<double>(buffersRendered_) *
                                              kOfflineBufferFrames * 1e9 / kOfflineRate);
  }
  if (ns > nowNs_) nowNs_ = ns;
}

std::string OfflineSynth::TunePlay(std::string_view fumen, int tailMs) {
  std::string status = player_.Play(fumen);
  AdvanceTo(nowNs_ + std::int64_t{tailMs} * 1'000'000);
  return status;
}

std::filesystem::path SystemSoundfont() {
  return SoundfontFind(SoundfontSearchPaths());
}

}  // namespace vandu
