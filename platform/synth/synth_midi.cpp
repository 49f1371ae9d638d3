#include "platform/synth/synth_midi.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>

#include "platform/synth/sdl_audio_out.h"

namespace vandu {

namespace {

// The audio stream is taken as restarted when its callback is this far off.
constexpr std::int64_t kStreamResyncNs = 50'000'000;

void LogSilence() {
  for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level) {
    fluid_set_log_function(level, nullptr, nullptr);
  }
}

}  // namespace

SynthMidi::SynthMidi(std::string reason) : reason_(std::move(reason)) {}

SynthMidi::SynthMidi(const std::filesystem::path& soundfont, double sampleRate,
                     std::int64_t latencyNs, SynthClock clock)
    : clock_(std::move(clock)),
      latencyNs_(latencyNs),
      nsPerFrame_(1e9 / sampleRate),
      stream_(sampleRate, kStreamResyncNs) {
  LogSilence();
  settings_ = new_fluid_settings();
  fluid_settings_setnum(settings_, "synth.sample-rate", sampleRate);
  fluid_settings_setnum(settings_, "synth.gain", kSynthGain);
  synth_ = new_fluid_synth(settings_);
  if (synth_ == nullptr) {
    reason_ = "the synthesizer could not be created";
  } else if (fluid_synth_sfload(synth_, soundfont.c_str(), 1) == FLUID_FAILED) {
    reason_ = "the soundfont " + soundfont.string() + " could not be loaded";
  }
}

SynthMidi::~SynthMidi() {
  audio_.reset();
  if (synth_ != nullptr) delete_fluid_synth(synth_);
  if (settings_ != nullptr) delete_fluid_settings(settings_);
}

void SynthMidi::AudioStart(std::unique_ptr<SdlAudioOut> audio) {
  audio_ = std::move(audio);
  audio_->Start([this](float* out, int frames) { Render(out, frames); });
}

void SynthMidi::Render(float* out, int frames) {
  if (!Available()) {
    std::fill(out, out + 2 * frames, 0.0f);
    return;
  }
  const double startNs = stream_.BlockStartNs(clock_.now(), frames);
  int done = 0;
  while (const MidiEvent* event = queue_.Front()) {
    const double due = (static_cast<double>(event->sentNs + latencyNs_) - startNs) / nsPerFrame_;
    if (due >= frames) break;
    // A message that arrives late sounds at once rather than not at all.
    const int at = std::clamp(static_cast<int>(std::lround(due)), done, frames);
    Synthesize(out, done, at);
    Apply(*event);
    queue_.Pop();
    done = at;
  }
  Synthesize(out, done, frames);
}

void SynthMidi::Synthesize(float* out, int from, int to) {
  if (to <= from) return;
  float* start = out + 2 * from;
  fluid_synth_write_float(synth_, to - from, start, 0, 2, start, 1, 2);
}

void SynthMidi::Apply(const MidiEvent& event) {
  const int channel = event.Channel();
  switch (event.Kind()) {
    case kMidiNoteOff:
      fluid_synth_noteoff(synth_, channel, event.data1);
      break;
    case kMidiNoteOn:
      fluid_synth_noteon(synth_, channel, event.data1, event.data2);
      break;
    case kMidiKeyPressure:
      fluid_synth_key_pressure(synth_, channel, event.data1, event.data2);
      break;
    case kMidiControlChange:
      fluid_synth_cc(synth_, channel, event.data1, event.data2);
      break;
    case kMidiProgramChange:
      fluid_synth_program_change(synth_, channel, event.data1);
      break;
    case kMidiChannelPressure:
      fluid_synth_channel_pressure(synth_, channel, event.data1);
      break;
    case kMidiPitchBend:
      fluid_synth_pitch_bend(synth_, channel, event.data1 | event.data2 << 7);
      break;
    case kMidiSystem:
      if (event.status == kMidiSystemReset) fluid_synth_system_reset(synth_);
      break;
  }
}

void SynthMidi::Deliver(MidiEvent event) {
  event.sentNs = clock_.now();
  // With the ring full (no audio callback draining it) the note can only be late.
  if (!queue_.Push(event)) Apply(event);
}

}  // namespace vandu
