#include "platform/synth/synth_midi.h"

#include <fluidsynth.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

#include "platform/synth/soundfont_view.h"

namespace vandu {

namespace {

// How long a freshly opened output may take to fill the server's buffer
// before the first message goes out regardless.
constexpr std::int64_t kFillWaitNs = 250'000'000;
constexpr std::int64_t kFillPollNs = 500'000;
// A server's report of the frame it plays can be a few milliseconds short of
// what is heard (PipeWire's, when it keeps a large buffer).
constexpr std::int64_t kReportShortNs = 15'000'000;
// Messages closer together than this belong to one phrase: the stream's
// lead holds still between them.
constexpr std::int64_t kPhraseGapNs = 1'000'000'000;

void LogSilence() {
  for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level) {
    fluid_set_log_function(level, nullptr, nullptr);
  }
}

}  // namespace

SynthMidi::SynthMidi(std::string reason) : reason_(std::move(reason)) {}

SynthMidi::SynthMidi(const std::filesystem::path& soundfont, double sampleRate,
                     std::int64_t marginNs, SynthClock clock, AudioOpener openAudio)
    : clock_(std::move(clock)),
      marginNs_(marginNs),
      nsPerFrame_(1e9 / sampleRate),
      stream_(sampleRate),
      openAudio_(std::move(openAudio)) {
  loader_ = std::thread([this, soundfont, sampleRate] {
    // Whatever fails on this thread leaves no device, with its reason: an
    // exception let out here would end the program.
    try {
      Load(soundfont, sampleRate);
    } catch (const std::exception& e) {
      reason_ = "the soundfont " + soundfont.string() + " could not be loaded: " + e.what();
    } catch (...) {
      reason_ = "the soundfont " + soundfont.string() + " could not be loaded";
    }
  });
}

SynthMidi::~SynthMidi() {
  LoadWait();
  audio_.reset();
  if (synth_ != nullptr) delete_fluid_synth(synth_);
  if (settings_ != nullptr) delete_fluid_settings(settings_);
}

void SynthMidi::Load(const std::filesystem::path& soundfont, double sampleRate) {
  // FluidSynth's loaders share a sample cache that they don't lock
  // throughout: one synthesizer loads at a time.
  static std::mutex loading;
  const std::lock_guard<std::mutex> lock(loading);
  LogSilence();
  settings_ = new_fluid_settings();
  fluid_settings_setnum(settings_, "synth.sample-rate", sampleRate);
  fluid_settings_setnum(settings_, "synth.gain", kSynthGain);
  // Only the samples of presets in use are read into memory, one preset at a
  // time, without the loader's worker threads.
  fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
  // A tune sounds one note at a time, each release overlapping a few more:
  // 64 voices are plenty, and each voice fewer is memory saved.
  fluid_settings_setint(settings_, "synth.polyphony", kSynthPolyphony);
  synth_ = new_fluid_synth(settings_);
  if (synth_ == nullptr) {
    reason_ = "the synthesizer could not be created";
    return;
  }
  // Only the preset the game plays is read into memory: the zones of every
  // other preset would take megabytes.
  std::string why;
  const int font = SoundfontCutLoad(synth_, settings_, soundfont, why);
  if (font == FLUID_FAILED) {
    reason_ = "the soundfont " + soundfont.string() + " could not be loaded: " + why;
    return;
  }
  // The piano stays loaded whatever the channels select, so no note waits
  // for its samples.
  fluid_synth_pin_preset(synth_, font, kSynthPresetBank, kSynthPresetProgram);
  // Loading leaves megabytes of freed buffers; give them back.
  malloc_trim(0);
}

void SynthMidi::LoadWait() const {
  std::call_once(loaded_, [this] {
    if (loader_.joinable()) loader_.join();
  });
}

bool SynthMidi::Available() const {
  LoadWait();
  return reason_.empty();
}

const std::string& SynthMidi::Reason() const {
  LoadWait();
  return reason_;
}

void SynthMidi::SoundedWait() {
  if (!audio_) return;
  RewriteFinish();
  const std::int64_t now = MonotonicNowNs();
  std::int64_t sounded = now;
  // From the frame the server says it plays now to the note's frame; an
  // output that cannot say: the stream's lead, or the latency the server
  // reports if that is longer, after the note was sent.
  const bool told = audio_->Rewrite([&](std::int64_t heardFrame, std::vector<float>&) {
    const double frames =
        stream_.FrameOf(lastNoteOnNs_, marginNs_) - static_cast<double>(heardFrame);
    sounded = now + std::llround(frames * nsPerFrame_) + kReportShortNs;
  });
  if (!told) {
    const std::int64_t heardAfter =
        std::max(leadNs_.load(std::memory_order_relaxed), audio_->HeardAfterNs() + marginNs_);
    sounded = lastNoteOnNs_ + heardAfter;
  }
  sounded = std::min(sounded, lastNoteOnNs_ + kFillWaitNs);
  if (sounded > MonotonicNowNs()) SleepUntilNs(sounded);
}

void SynthMidi::KeyPressed() {
  lastKeyNs_ = clock_.now();
}

void SynthMidi::AudioIdleClose() {
  if (!audio_ || HandleOpen() || !DiedAway()) return;
  if (clock_.now() - lastKeyNs_ < kSynthKeepOpenNs) return;
  audio_.reset();
}

bool SynthMidi::Render(float* out, int frames) {
  LoadWait();
  if (synth_ == nullptr) {
    std::fill(out, out + 2 * frames, 0.0f);
    return false;
  }
  const std::int64_t now = clock_.now();
  stream_.Callback(now, frames, now - lastSentNs_.load(std::memory_order_relaxed) > kPhraseGapNs);
  steady_.store(stream_.Steady(), std::memory_order_release);
  leadNs_.store(std::llround(stream_.LeadFrames() * nsPerFrame_) + marginNs_,
                std::memory_order_relaxed);
  RenderPlaced(out, frames);
  // A tune opened after this is seen here: the game's thread marks it open
  // before it asks the output to resume, which waits for this callback.
  return resting_ && !tuneOpen_.load(std::memory_order_acquire);
}

void SynthMidi::TuneOpened() {
  tuneOpening_ = true;
  tuneOpen_.store(true, std::memory_order_release);
  if (audio_) audio_->Resume([this] { stream_.Resume(clock_.now()); });
}

void SynthMidi::TuneClosed() {
  tuneOpen_.store(false, std::memory_order_release);
}

void SynthMidi::RenderPlaced(float* out, int frames) {
  if (rewritePending_.load(std::memory_order_acquire)) {
    // The tune's first frames are rendered again from before this block.
    std::fill(out, out + 2 * frames, 0.0f);
    stream_.Rendered(frames);
    quietFrames_ += frames;
    return;
  }
  if (!queue_.Empty()) {
    // Before the first message leaves the queue: the game's thread must not
    // find the queue empty and the stream still marked died away.
    diedAway_.store(false, std::memory_order_release);
    resting_ = false;
    quietFrames_ = 0;
  }
  if (resting_) {
    std::fill(out, out + 2 * frames, 0.0f);
    stream_.Rendered(frames);
    quietFrames_ += frames;
    return;
  }
  int done = 0;
  while (const MidiEvent* event = queue_.Front()) {
    const double due = stream_.BlockFrameOf(event->sentNs, marginNs_);
    if (due >= frames) break;
    // A message that arrives late sounds at once rather than not at all.
    const int at = std::clamp(static_cast<int>(std::lround(due)), done, frames);
    Synthesize(out, done, at);
    Apply(*event);
    queue_.Pop();
    done = at;
  }
  Synthesize(out, done, frames);
  stream_.Rendered(frames);
  SilenceFollow(out, frames);
}

void SynthMidi::SilenceFollow(const float* out, int frames) {
  const float peak = std::accumulate(out, out + 2 * frames, 0.0f,
                                     [](float m, float s) { return std::max(m, std::abs(s)); });
  if (peak >= kSynthSilentPeak || !queue_.Empty() ||
      fluid_synth_get_active_voice_count(synth_) > 0) {
    quietFrames_ = 0;
    return;
  }
  quietFrames_ += frames;
  if (static_cast<double>(quietFrames_) * nsPerFrame_ < static_cast<double>(kSynthDiedAwayNs))
    return;
  resting_ = true;
  diedAway_.store(true, std::memory_order_release);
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

bool SynthMidi::Ready() {
  if (!Available()) {
    if (unavailableReport_) std::exchange(unavailableReport_, nullptr)(reason_);
    return false;
  }
  if (audio_ || !openAudio_) return true;
  std::string error;
  std::unique_ptr<AudioOutput> audio = openAudio_(error);
  if (!audio) {
    // With no audio output to be had there is no device.
    reason_ = error;
    if (unavailableReport_) std::exchange(unavailableReport_, nullptr)(reason_);
    return false;
  }
  // No audio thread runs now: the last one ended with its output.
  resting_ = false;
  quietFrames_ = 0;
  stream_.Restart();
  steady_.store(false, std::memory_order_relaxed);
  diedAway_.store(false, std::memory_order_relaxed);
  audio_ = std::move(audio);
  audio_->Start([this](float* out, int frames) { return Render(out, frames); });
  // A tune after silence is placed by the frame the server plays, not by
  // the lead: an output that rewrites needs no wait for a steady stream.
  if (audio_->Threaded() && !audio_->Rewrites()) FillWait();
  return true;
}

void SynthMidi::FillWait() {
  // The first note is placed by the lead the stream has once the server's
  // buffer is full: placed any earlier, it would stand closer to the next
  // note than it was sent.
  const std::int64_t end = MonotonicNowNs() + kFillWaitNs;
  while (!steady_.load(std::memory_order_acquire) && MonotonicNowNs() < end) {
    SleepUntilNs(MonotonicNowNs() + kFillPollNs);
  }
}

std::int64_t SynthMidi::SendAheadNs() const {
  return HandleOpen() ? shiftNs_ + kSynthSendAheadNs : 0;
}

bool SynthMidi::TunePlace(MidiEvent event, std::int64_t stamp) {
  // A tune that follows one still waiting to be rendered again joins it.
  if (rewritePending_.load(std::memory_order_relaxed)) return false;
  const std::int64_t previous = std::exchange(shiftNs_, 0);
  if (!audio_ || !(steady_.load(std::memory_order_acquire) || audio_->Rewrites())) return false;
  bool queued = false;
  audio_->Rewrite([&](std::int64_t heardFrame, std::vector<float>& /*frames*/) {
    const double place = stream_.FrameOf(stamp, marginNs_);
    const double rendered = stream_.RenderedFrames();
    const double from = std::ceil(static_cast<double>(heardFrame) +
                                  static_cast<double>(kSynthRewriteMarginNs) / nsPerFrame_);
    if (from < rendered && static_cast<double>(quietFrames_) < rendered - from) {
      // Frames that sound cannot be rendered again (the synthesizer has moved
      // on): a tune that follows another at once keeps its shift, as far as
      // the frames not rendered yet allow; one that would start on them
      // (a server that took more meanwhile) waits for the end.
      shiftNs_ = std::min<std::int64_t>(previous, std::llround((place - rendered) * nsPerFrame_));
      return;
    }
    if (place <= from) return;  // the stream holds no more than that
    // The stream may still be filling: its lead holds from now on, so that
    // the tune's later notes keep their distances from the first.
    stream_.Hold();
    shiftNs_ = std::llround((place - from) * nsPerFrame_);
    event.sentNs = stamp - shiftNs_;
    if (event.Kind() == kMidiNoteOn) lastNoteOnNs_ = event.sentNs;
    queued = queue_.Push(event);
    if (!queued || from >= rendered) return;  // the next callback places it
    // Rendered again once the game has sent what falls before the end of
    // the stream (RewriteFinish); until then the stream goes on silent.
    rewriteFrom_ = from;
    rewritePending_.store(true, std::memory_order_release);
  });
  return queued;
}

void SynthMidi::RewriteFinish() {
  if (!rewritePending_.load(std::memory_order_relaxed)) return;
  const bool rewritten =
      audio_ && audio_->Rewrite([this](std::int64_t heardFrame, std::vector<float>& frames) {
        // A game's thread kept off the processor since the tune was placed
        // may find its first frames played already: the whole tune moves on.
        const double earliest = std::ceil(static_cast<double>(heardFrame) +
                                          static_cast<double>(kSynthRewriteLateNs) / nsPerFrame_);
        if (earliest > rewriteFrom_) {
          const std::int64_t late = std::llround((earliest - rewriteFrom_) * nsPerFrame_);
          queue_.Delay(late);
          shiftNs_ -= late;
          lastNoteOnNs_ += late;
          rewriteFrom_ = earliest;
        }
        rewritePending_.store(false, std::memory_order_relaxed);
        const double rendered = stream_.RenderedFrames();
        if (rewriteFrom_ >= rendered) return;
        const auto count = static_cast<int>(rendered - rewriteFrom_);
        frames.resize(static_cast<std::size_t>(2 * count));
        stream_.RewindTo(rewriteFrom_);
        RenderPlaced(frames.data(), count);
      });
  // An output that cannot rewrite lets the callbacks place the notes late.
  if (!rewritten) rewritePending_.store(false, std::memory_order_release);
}

void SynthMidi::Deliver(MidiEvent event) {
  const std::int64_t stamp = stamp_ ? stamp_() : clock_.now();
  lastSentNs_.store(stamp, std::memory_order_relaxed);
  if (std::exchange(tuneOpening_, false) && TunePlace(event, stamp)) return;
  event.sentNs = stamp - shiftNs_;
  if (event.Kind() == kMidiNoteOn) lastNoteOnNs_ = event.sentNs;
  // With the ring full (no audio callback draining it) the note can only be late.
  if (!queue_.Push(event)) Apply(event);
}

}  // namespace vandu
