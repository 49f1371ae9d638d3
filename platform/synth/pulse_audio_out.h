// The synthesizer's output straight through the desktop's sound server, by
// PulseAudio's protocol (PulseAudio itself, or PipeWire's server for it).
// The server asks for frames as it plays them, on the one thread of a
// threaded main loop; the stream names the game, its icon and its role to
// the desktop's mixer, and asks for a buffer the server can keep filled on
// a busy machine. While the synthesizer rests the stream is corked, so that
// neither the server nor the audio thread wakes for silence.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/synth/audio_output.h"

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;

namespace vandu {

struct PulseNames {
  const char* application;  // application.name, and the stream's media.name
  const char* id;           // application.id and application.icon_name
};

class PulseAudioOut final : public AudioOutput {
 public:
  // Connects to the session's server and opens a playback stream of stereo
  // floats at `sampleRate`, corked; nullptr with `error` set when there is
  // no server (never starts one) or it refuses the stream.
  static std::unique_ptr<PulseAudioOut> Open(int sampleRate, const PulseNames& names,
                                             std::string& error);
  // Disconnects: the main loop's thread ends with it, and whatever the
  // server still held of the stream is dropped.
  ~PulseAudioOut() override;
  PulseAudioOut(const PulseAudioOut&) = delete;
  PulseAudioOut& operator=(const PulseAudioOut&) = delete;

  bool Threaded() const override { return true; }
  void Start(RenderFunction render) override;
  // Asks the server (one round trip).
  std::int64_t HeardAfterNs() override;
  // Through a seek back from the stream's end: the server takes back what
  // it already handed its sink (PulseAudio rewinds the sink).
  bool Rewrite(const RewriteFunction& rewrite) override;
  bool Rewrites() const override { return true; }
  // Uncorks the stream that Write corked.
  void Resume(const std::function<void()>& resumed) override;

 private:
  PulseAudioOut() = default;
  bool Connect(int sampleRate, const PulseNames& names, std::string& error);
  static void ContextNotify(pa_context* context, void* self);
  static void StreamNotify(pa_stream* stream, void* self);
  static void Write(pa_stream* stream, std::size_t bytes, void* self);
  // Asks the server for its timing now and waits for the answer; the loop
  // is locked.
  void TimingUpdate();
  // Rewrite's work, on the loop's thread, just after a timing report.
  bool RewriteNow(const RewriteFunction& rewrite);

  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  RenderFunction render_;
  std::uint64_t sampleRate_ = 0;
  std::vector<float> rewritten_;  // the frames of the last Rewrite
  bool prioritySet_ = false;      // the audio thread asked for real-time scheduling
  bool corked_ = false;           // resting: the server asks for nothing
};

}  // namespace vandu
