// SDL's audio output, pulling stereo float frames from a render function on
// SDL's audio thread. SDL picks PipeWire, PulseAudio, ALSA or whatever
// SDL_AUDIODRIVER names.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vandu {

class SdlAudioOut {
 public:
  using RenderFunction = std::function<void(float* out, int frames)>;

  // Opens the default output, paused; nullptr with `error` set when SDL's
  // audio can't be started or has no device.
  static std::unique_ptr<SdlAudioOut> Open(int sampleRate, int bufferFrames, std::string& error);
  ~SdlAudioOut();
  SdlAudioOut(const SdlAudioOut&) = delete;
  SdlAudioOut& operator=(const SdlAudioOut&) = delete;

  // What the device granted.
  int SampleRate() const { return sampleRate_; }
  int BufferFrames() const { return bufferFrames_; }

  // Unpauses the device; `render` is called on the audio thread from now on.
  void Start(RenderFunction render);

 private:
  SdlAudioOut() = default;
  static void Callback(void* self, std::uint8_t* stream, int bytes);

  std::uint32_t device_ = 0;
  int sampleRate_ = 0;
  int bufferFrames_ = 0;
  RenderFunction render_;
};

}  // namespace vandu
