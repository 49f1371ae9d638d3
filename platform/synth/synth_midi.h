// The game's MIDI output on a desktop without one: a General MIDI software
// synthesizer (FluidSynth with a GM soundfont) played through SDL's audio.
// Channel 1 keeps the soundfont's default preset (bank 0, program 0, a piano).
//
// Each message is stamped with the monotonic clock when it is sent and sounds
// one constant latency later, at the matching sample of the audio stream, so
// notes sound exactly as far apart as they were sent.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "midiapi/midiapi.h"
#include "platform/common/midi_out_port.h"
#include "platform/common/precise_clock.h"
#include "platform/common/synth_gain.h"
#include "platform/synth/event_queue.h"
#include "platform/synth/stream_clock.h"

struct _fluid_hashtable_t;
struct _fluid_synth_t;

namespace vandu {

class SdlAudioOut;

// Where the time comes from; tests drive a fake clock and render offline.
struct SynthClock {
  std::function<std::int64_t()> now = MonotonicNowNs;
};

class SynthMidi final : public MidiOutPort {
 public:
  // Loads `soundfont` into a synthesizer rendering at `sampleRate`; a message
  // sounds `latencyNs` after it was sent. When the soundfont can't be loaded
  // the device is unavailable. Audio comes out only of Render.
  SynthMidi(const std::filesystem::path& soundfont, double sampleRate, std::int64_t latencyNs,
            SynthClock clock = {});
  // A device that isn't there: no outputs, and `reason` says why.
  explicit SynthMidi(std::string reason);
  ~SynthMidi() override;
  SynthMidi(const SynthMidi&) = delete;
  SynthMidi& operator=(const SynthMidi&) = delete;

  bool Available() const override { return reason_.empty(); }
  // Why the device is unavailable; empty when it is available.
  const std::string& Reason() const { return reason_; }

  // Fills `out` with `frames` interleaved stereo frames, applying each queued
  // message at its sample. The audio callback calls it; tests call it directly.
  void Render(float* out, int frames);
  // Plays through `audio` from now on; it is stopped before the synthesizer goes.
  void AudioStart(std::unique_ptr<SdlAudioOut> audio);

 private:
  std::string UnavailableText() const override { return reason_; }
  void Deliver(MidiEvent event) override;
  void Apply(const MidiEvent& event);
  void Synthesize(float* out, int from, int to);

  std::string reason_;
  SynthClock clock_;
  std::int64_t latencyNs_ = 0;
  double nsPerFrame_ = 0;
  StreamClock stream_{1, 0};
  EventQueue queue_;
  _fluid_hashtable_t* settings_ = nullptr;
  _fluid_synth_t* synth_ = nullptr;

  std::unique_ptr<SdlAudioOut> audio_;  // last: its callback stops first
};

// Where a General MIDI soundfont is looked for, in order: each entry is a
// file, or a folder whose soundfonts are taken with GM in the name first.
std::vector<std::filesystem::path> SoundfontSearchPaths();
// The first soundfont the search finds; empty when there is none.
std::filesystem::path SoundfontFind(const std::vector<std::filesystem::path>& searchPaths);

// The synthesizer on the system's soundfont and audio output, created once
// per process. When either is missing it is an unavailable device: no
// outputs, and the game plays silently.
std::unique_ptr<SynthMidi> SynthMidiCreate(
    const std::vector<std::filesystem::path>& searchPaths = SoundfontSearchPaths());

}  // namespace vandu
