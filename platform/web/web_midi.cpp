#include "platform/web/web_midi.h"

#include <cmath>

#include "platform/common/synth_gain.h"
#include "platform/web/page_bridge.h"

namespace vandu {

namespace {

// The page suspends its audio once the last voice has died and what is left
// of the reverberation is under hearing: -60 dBFS, 55 dB under the tunes'
// peaks. That is about a second after a tune's last note, where waiting for
// -96 dBFS (the desktop's closing rule) kept the stream, and the browser's
// audio thread, running for nearly two.
constexpr float kInaudiblePeak = 0.001f;

}  // namespace

WebMidi::WebMidi(SleepChain& waits) : waits_(waits) {
  page::SynthGainSet(kSynthGain);
  page::SynthRestSet(kInaudiblePeak, static_cast<double>(kSynthDiedAwayNs) / 1e6);
}

bool WebMidi::Available() const {
  return page::SynthReady();
}

bool WebMidi::Ready() {
  if (!Available()) return false;
  page::SynthWake();
  return true;
}

std::string WebMidi::UnavailableText() const {
  return "the page's synthesizer or its soundfont could not be loaded";
}

void WebMidi::Deliver(MidiEvent event) {
  // The chain counts nanoseconds, the page milliseconds: 2.5 ms goes in as 2,500,000.
  const auto nowNs = static_cast<std::int64_t>(std::llround(page::NowMs() * 1e6));
  const double stampMs = static_cast<double>(waits_.Stamp(nowNs)) / 1e6;
  page::SynthSend(event.status, event.data1, event.data2, stampMs);
}

}  // namespace vandu
