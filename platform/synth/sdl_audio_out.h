// SDL's audio output, pulling stereo float frames from a render function on
// SDL's audio thread. SDL picks PipeWire, PulseAudio, ALSA or whatever
// SDL_AUDIODRIVER names.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/synth/audio_output.h"

namespace vandu {

class SdlAudioOut final : public AudioOutput {
 public:
  // Opens the default output at `sampleRate`, paused; nullptr with `error`
  // set when SDL's audio can't be started or has no device. SDL converts
  // when the device runs at another rate.
  static std::unique_ptr<SdlAudioOut> Open(int sampleRate, int bufferFrames, std::string& error);
  // Closes the device: SDL's audio thread ends with it.
  ~SdlAudioOut() override;
  SdlAudioOut(const SdlAudioOut&) = delete;
  SdlAudioOut& operator=(const SdlAudioOut&) = delete;

  bool Threaded() const override { return true; }
  // Unpauses the device; `render` is called on the audio thread from now on.
  void Start(RenderFunction render) override;

 private:
  SdlAudioOut() = default;
  static void Callback(void* self, std::uint8_t* stream, int bytes);

  std::uint32_t device_ = 0;
  RenderFunction render_;
};

}  // namespace vandu
