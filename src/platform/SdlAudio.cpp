#include <SDL.h>

#include <cstdio>
#include <string>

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

// ALSA reports each failed probe of a machine without a sound card ("cannot find card '0'",
// "Unknown PCM default", eight lines in all) on stderr through its error handler before SDL
// moves on to the next driver. While SDL probes and opens a device the handler says nothing;
// the game's own line tells the player there is no sound. SDL loads the library by name as
// well, so both share its one handler. Without the library there is nothing to silence.
class QuietAlsa {
 public:
  QuietAlsa() {
    lib_ = SDL_LoadObject("libasound.so.2");
    if (lib_)
      set_ = reinterpret_cast<SetHandler>(SDL_LoadFunction(lib_, "snd_lib_error_set_handler"));
    if (set_) set_(&Quiet);
    SDL_ClearError();  // a missing library is no problem of the device's
  }
  ~QuietAlsa() {
    if (set_) set_(nullptr);  // ALSA's own reports again once the device is chosen
    if (lib_) SDL_UnloadObject(lib_);
  }
  QuietAlsa(const QuietAlsa&) = delete;
  QuietAlsa& operator=(const QuietAlsa&) = delete;

 private:
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  static void Quiet(const char*, int, const char*, int, const char*, ...) {}

  void* lib_ = nullptr;
  SetHandler set_ = nullptr;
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
  {
    const QuietAlsa quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) device = Open(mixer);
  }
  if (device == 0) {
    // No sound card: SDL's dummy driver keeps time without making a sound. One line says so,
    // with the reason the real device gave.
    const std::string why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) device = Open(mixer);
    platform::LogProblem("meridian: no sound (%s): the game plays silently\n",
                         why.empty() ? "no audio device" : why.c_str());
    if (device == 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return nullptr;
    }
  }
  SDL_PauseAudioDevice(device, 0);
  return std::make_unique<SdlAudio>(device);
}

}  // namespace platform
