#include <SDL.h>

#include <cstdio>

#include "platform/Log.h"
#include "platform/Mixer.h"

namespace platform {
namespace {

class SdlAudio final : public AudioOut {
 public:
  SdlAudio(SDL_AudioDeviceID device) : device_(device) {}
  ~SdlAudio() override {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  void Advance(uint32_t) override {}
  bool Audible() const override { return true; }

 private:
  SDL_AudioDeviceID device_;
};

void Callback(void* user, Uint8* stream, int len) {
  static_cast<Mixer*>(user)->Mix(reinterpret_cast<int16_t*>(stream),
                                 len / static_cast<int>(sizeof(int16_t) * Mixer::kChannels));
}

SDL_AudioDeviceID Open(Mixer* mixer) {
  SDL_AudioSpec want{}, have{};
  // The device's own rate, so that nothing is resampled twice and music keeps its highs.
  want.freq = Mixer::kDeviceRate;
  want.format = AUDIO_S16SYS;
  want.channels = Mixer::kChannels;
  want.samples = 512;
  want.callback = Callback;
  want.userdata = mixer;
  const SDL_AudioDeviceID device =
      SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  // Paused until the caller starts it, so the mixer learns the rate before it is called.
  if (device != 0) mixer->SetRate(have.freq);
  return device;
}

}  // namespace

std::unique_ptr<AudioOut> OpenSdlAudio(Mixer* mixer) {
  SDL_AudioDeviceID device = 0;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) device = Open(mixer);
  if (device == 0) {
    // No sound card: SDL's dummy driver keeps time without making a sound.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) device = Open(mixer);
    if (device == 0) {
      platform::LogProblem("meridian: no sound: %s\n", SDL_GetError());
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return nullptr;
    }
  }
  SDL_PauseAudioDevice(device, 0);
  return std::make_unique<SdlAudio>(device);
}

}  // namespace platform
