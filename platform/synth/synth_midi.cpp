#include "platform/synth/synth_midi.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "platform/synth/sdl_audio_out.h"

namespace vandu {

namespace {

constexpr MidiHandle kSynthHandle = 1;
// The audio stream is taken as restarted when its callback is this far off.
constexpr std::int64_t kStreamResyncNs = 50'000'000;

void LogSilence() {
  for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level) {
    fluid_set_log_function(level, nullptr, nullptr);
  }
}

void TextCopy(std::string_view from, char* text, std::uint32_t size) {
  if (size == 0) return;
  const std::size_t n = std::min<std::size_t>(from.size(), size - 1);
  std::memcpy(text, from.data(), n);
  text[n] = '\0';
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

void SynthMidi::Send(const MidiEvent& event) {
  if (event.status == kMidiSystemReset) {
    for (auto& channelKeys : sounding_) channelKeys.reset();
  }
  auto& keys = sounding_[event.Channel()];
  if (event.Kind() == kMidiNoteOn && event.data2 > 0) keys.set(event.data1);
  if (event.Kind() == kMidiNoteOff || (event.Kind() == kMidiNoteOn && event.data2 == 0)) {
    keys.reset(event.data1);
  }
  // With the ring full (no audio callback draining it) the note can only be late.
  if (!queue_.Push(event)) Apply(event);
}

MidiResult SynthMidi::midiOutOpen(MidiHandle* handle, std::uint32_t deviceId,
                                  std::uintptr_t /*callback*/, std::uintptr_t /*instance*/,
                                  std::uint32_t /*flags*/) {
  if (!Available()) return kSynthErrorUnavailable;
  if (deviceId != kMidiMapper && deviceId != 0) return kSynthErrorBadDevice;
  if (open_) return kMidiErrorAllocated;
  open_ = true;
  *handle = kSynthHandle;
  return kMidiNoError;
}

MidiResult SynthMidi::midiOutGetErrorTextA(MidiResult error, char* text, std::uint32_t size) {
  switch (error) {
    case kSynthErrorUnavailable:
      TextCopy(Available() ? "the synthesizer is not available" : reason_, text, size);
      break;
    case kSynthErrorBadDevice:
      TextCopy("the synthesizer has one output, the mapper", text, size);
      break;
    case kMidiErrorAllocated:
      TextCopy("the synthesizer is already open", text, size);
      break;
    case kSynthErrorBadHandle:
      TextCopy("the handle is not an open synthesizer", text, size);
      break;
    default:
      TextCopy("unknown error", text, size);
  }
  return kMidiNoError;
}

MidiResult SynthMidi::midiOutShortMsg(MidiHandle handle, std::uint32_t message) {
  if (!open_ || handle != kSynthHandle) return kSynthErrorBadHandle;
  std::optional<MidiEvent> event = MidiEventUnpack(message, runningStatus_);
  if (event) {
    event->sentNs = clock_.now();
    Send(*event);
  }
  return kMidiNoError;
}

MidiResult SynthMidi::midiOutReset(MidiHandle handle) {
  if (!open_ || handle != kSynthHandle) return kSynthErrorBadHandle;
  // Note-offs, not a cut: each key's release rings out, as it would without a reset.
  const std::int64_t now = clock_.now();
  for (int channel = 0; channel < static_cast<int>(sounding_.size()); ++channel) {
    for (int key = 0; key < 128; ++key) {
      if (!sounding_[channel].test(key)) continue;
      Send(MidiEvent{now, static_cast<std::uint8_t>(kMidiNoteOff | channel),
                     static_cast<std::uint8_t>(key), 0});
    }
  }
  return kMidiNoError;
}

MidiResult SynthMidi::midiOutClose(MidiHandle handle) {
  if (!open_ || handle != kSynthHandle) return kSynthErrorBadHandle;
  open_ = false;
  runningStatus_ = 0;
  return kMidiNoError;
}

}  // namespace vandu
