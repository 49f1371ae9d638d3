#include "platform/synth/sdl_audio_out.h"

#include <SDL.h>

namespace vandu {

namespace {
constexpr int kChannels = 2;
}  // namespace

std::unique_ptr<SdlAudioOut> SdlAudioOut::Open(int sampleRate, int bufferFrames,
                                               std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("audio: ") + SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<SdlAudioOut> out(new SdlAudioOut);
  SDL_AudioSpec want{};
  want.freq = sampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = kChannels;
  want.samples = static_cast<Uint16>(bufferFrames);
  want.callback = &SdlAudioOut::Callback;
  want.userdata = out.get();
  SDL_AudioSpec have{};
  // The synthesizer is loaded before the device is opened, so its rate is
  // fixed: SDL converts if the device runs at another; the format and the
  // stereo layout stay ours.
  out->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (out->device_ == 0) {
    error = std::string("audio: ") + SDL_GetError();
    out.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  return out;
}

SdlAudioOut::~SdlAudioOut() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOut::Start(RenderFunction render) {
  SDL_LockAudioDevice(device_);
  render_ = std::move(render);
  SDL_UnlockAudioDevice(device_);
  SDL_PauseAudioDevice(device_, 0);
}

void SdlAudioOut::Callback(void* self, std::uint8_t* stream, int bytes) {
  auto* out = static_cast<SdlAudioOut*>(self);
  const int frames = bytes / static_cast<int>(kChannels * sizeof(float));
  // SDL asks on while the synthesizer rests: a paused device's thread
  // would go on writing silence all the same.
  out->render_(reinterpret_cast<float*>(stream), frames);
}

}  // namespace vandu
