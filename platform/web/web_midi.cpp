/*
 * Passes the game's MIDI messages to the page's synthesizer, stamping each one through the wait
 * chain it shares with the platform's sleeps, so notes and waits follow one timeline.
 */
#include "platform/web/web_midi.h"

#include <cmath>

#include "platform/common/synth_gain.h"
#include "platform/web/page_bridge.h"

namespace vandu {

WebMidi::WebMidi(SleepChain& waits) : waits_(waits) {
  page::SynthGainSet(kSynthGain);
  page::SynthRestSet(kSynthSilentPeak, static_cast<double>(kSynthDiedAwayNs) / 1e6);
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
