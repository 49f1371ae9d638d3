// The game's MIDI output on a desktop without one: a General MIDI software
// synthesizer (FluidSynth with a GM soundfont) played through SDL's audio.
// Channel 1 keeps the soundfont's default preset (bank 0, program 0, a piano).
//
// Each message is stamped with the monotonic clock when it is sent and sounds
// one constant latency later, at the matching sample of the audio stream, so
// notes sound exactly as far apart as they were sent. A tune that starts
// after silence is brought forward: the silence the server still holds is
// rendered again with the tune's first note just after the frame heard now,
// and the rest of the tune is asked for that much earlier, so that a tune
// answers its key at once whatever the server's buffer.
//
// The soundfont loads on a thread of its own while the window is being set
// up; the first call that needs it waits for it. The audio output opens with
// the first tune and closes again once the last note and its reverberation
// have died away, so a silent game costs no audio thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "midiapi/midiapi.h"
#include "platform/common/midi_out_port.h"
#include "platform/common/precise_clock.h"
#include "platform/common/synth_gain.h"
#include "platform/synth/audio_output.h"
#include "platform/synth/event_queue.h"
#include "platform/synth/stream_clock.h"

struct _fluid_hashtable_t;
struct _fluid_synth_t;

namespace vandu {

inline constexpr int kSynthPolyphony = 64;
// The synthesizer's rate; the audio output converts when its device differs.
inline constexpr int kSynthSampleRate = 48000;
// A message is placed this much later than the stream's lead alone would put
// it: room for one sent just as a callback starts.
inline constexpr std::int64_t kSynthLatencyMarginNs = 2'000'000;
// A tune brought forward starts this long after the frame heard when it was
// sent: room for the new frames to reach the server and its sink.
inline constexpr std::int64_t kSynthRewriteMarginNs = 8'000'000;
// Rendered again later than that, it starts at least this long after the
// frame heard then.
inline constexpr std::int64_t kSynthRewriteLateNs = 3'000'000;
// The game sends the notes of a tune this much before they are due, beyond
// what bringing the tune forward asks: room for its thread waking late.
inline constexpr std::int64_t kSynthSendAheadNs = 20'000'000;
// The output stays open this long after the player's last key, so that a
// game being played keeps one steady stream; a game waiting for its first
// key closes it as soon as the entry notes have died away.
inline constexpr std::int64_t kSynthKeepOpenNs = 10'000'000'000;

// Where the time comes from; tests drive a fake clock and render offline.
struct SynthClock {
  std::function<std::int64_t()> now = MonotonicNowNs;
};

class SynthMidi final : public MidiOutPort {
 public:
  // Loads `soundfont` into a synthesizer rendering at `sampleRate`, on a
  // thread of its own. When the soundfont can't be loaded the device is
  // unavailable. Audio comes out only of Render: through the output that
  // `openAudio` opens, or, without one, called by tests. A message sounds
  // the stream's lead plus `marginNs` after it was sent.
  SynthMidi(const std::filesystem::path& soundfont, double sampleRate, std::int64_t marginNs,
            SynthClock clock = {}, AudioOpener openAudio = {});
  // A device that isn't there: no outputs, and `reason` says why.
  explicit SynthMidi(std::string reason);
  ~SynthMidi() override;
  SynthMidi(const SynthMidi&) = delete;
  SynthMidi& operator=(const SynthMidi&) = delete;

  // Both wait for the soundfont.
  bool Available() const override;
  // Why the device is unavailable; empty when it is available.
  const std::string& Reason() const;

  // Fills `out` with `frames` interleaved stereo frames, applying each queued
  // message at its sample. Once every voice has ended and the output has
  // stayed below hearing for kSynthDiedAwayNs, it writes silence without
  // the synthesizer until the next message; true then, once no tune is open,
  // so that the output may stop asking until the next tune opens. The audio
  // callback calls it; tests call it directly.
  bool Render(float* out, int frames);
  // How long before its moment the game should send a message of the tune
  // now playing; 0 when none plays.
  std::int64_t SendAheadNs() const;
  // The game has sent what it sends for now (its thread is about to wait,
  // draw or ask): a tune brought forward is rendered again now, with every
  // message sent up to here, tunes that followed it at once included.
  void RewriteFinish();
  // Whether the last Render found the stream died away, with nothing queued.
  bool DiedAway() const { return diedAway_.load(std::memory_order_acquire) && queue_.Empty(); }
  // Closes the audio output when the stream has died away, no handle is
  // open and the player pressed no key for kSynthKeepOpenNs; the next open
  // opens it again. The game's thread calls it before it waits for events.
  void AudioIdleClose();
  // Waits until the last note sent has begun to sound, by the frame the
  // server says it plays (at most a quarter of a second after its note-on).
  void SoundedWait();
  // The player pressed a key: the game is being played.
  void KeyPressed();
  // Where a message's moment comes from, in place of the clock: the game's
  // own timeline, which knows when a note was meant to go out.
  void StampSet(std::function<std::int64_t()> stamp) { stamp_ = std::move(stamp); }
  bool AudioOpen() const { return audio_ != nullptr; }
  // Called once, with the reason, when a tune first finds no device: the
  // soundfont or the audio output missing.
  void UnavailableReportSet(std::function<void(const std::string& reason)> report) {
    unavailableReport_ = std::move(report);
  }

 private:
  std::string UnavailableText() const override { return Reason(); }
  // Opens the audio output if it is closed; a failure makes the device
  // unavailable, and is told once.
  bool Ready() override;
  void Deliver(MidiEvent event) override;
  // The output is asked for frames again if it rested.
  void TuneOpened() override;
  void TuneClosed() override;
  // Places a tune whose first message was sent at `stamp`. One that finds
  // the stream silent is brought forward: the message is queued (true)
  // just after the frame heard now, and what the stream held from there is
  // rendered again. One that follows a tune at once keeps its shift.
  bool TunePlace(MidiEvent event, std::int64_t stamp);
  // Render after the callback's clock is read: the queued messages due in
  // the block, the synthesizer or resting silence.
  void RenderPlaced(float* out, int frames);
  void Load(const std::filesystem::path& soundfont, double sampleRate);
  void LoadWait() const;
  void Apply(const MidiEvent& event);
  void Synthesize(float* out, int from, int to);
  // Notes whether the block just rendered was silent with no voice left.
  void SilenceFollow(const float* out, int frames);
  // Waits until a new output's server has filled its buffer (at most a
  // quarter of a second).
  void FillWait();

  std::string reason_;
  SynthClock clock_;
  std::int64_t marginNs_ = 0;
  double nsPerFrame_ = 0;
  StreamClock stream_{1};  // audio thread only, but when no output runs
  EventQueue queue_;
  _fluid_hashtable_t* settings_ = nullptr;
  _fluid_synth_t* synth_ = nullptr;
  // Waited for by the first call that needs the synthesizer, whichever.
  mutable std::thread loader_;
  mutable std::once_flag loaded_;

  // Audio thread only.
  std::int64_t quietFrames_ = 0;  // the last frames rendered that were silent
  bool resting_ = false;          // writing silence without the synthesizer
  // Written by the audio thread, read by the game's.
  std::atomic<bool> diedAway_{false};
  std::atomic<bool> steady_{false};
  // Written by the game's thread, read by the audio thread: a tune brought
  // forward waits to be rendered again from rewriteFrom_ (game thread only).
  std::atomic<bool> rewritePending_{false};
  double rewriteFrom_ = 0;
  std::atomic<std::int64_t> leadNs_{0};
  // Written by the game's thread, read by the audio thread.
  std::atomic<std::int64_t> lastSentNs_{-kSynthKeepOpenNs};
  std::atomic<bool> tuneOpen_{false};

  // Game thread only.
  std::int64_t lastKeyNs_ = -kSynthKeepOpenNs;
  std::function<std::int64_t()> stamp_;
  std::int64_t lastNoteOnNs_ = 0;
  bool tuneOpening_ = false;  // the next message starts a tune
  // How far the tune now playing was brought forward.
  std::int64_t shiftNs_ = 0;
  AudioOpener openAudio_;
  std::function<void(const std::string&)> unavailableReport_;

  std::unique_ptr<AudioOutput> audio_;  // last: its callback stops first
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
