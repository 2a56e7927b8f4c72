#pragma once
// Our own mixer: 16-bit stereo at the output device's rate. Voices play whole sounds
// (restarting, looping, with a volume in hundredths of a decibel), already converted to that
// rate when they were loaded; streams play samples queued by a decoder as it goes (movie sound,
// music). Mix runs on the audio thread; everything else on the game thread; one lock between
// them.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

using Pcm = std::vector<int16_t>;  // interleaved stereo frames

class Mixer {
 public:
  // The rate the game's sound files are made at (the sound bank's own format).
  static constexpr int kRate = 22050;
  // The output rate until the device names its own, and the one headless runs keep.
  static constexpr int kDeviceRate = 48000;
  static constexpr int kMinRate = 8000, kMaxRate = 192000;
  static constexpr int kChannels = 2;
  static constexpr int kMovieStream = 0, kMusicStream = 1, kStreams = 2;
  static constexpr int kVoices = 160;  // the 128 bank slots, the music, room to spare

  // Called on the audio thread when a voice that asked for it plays to its end.
  using EndNotice = std::function<void(int voice)>;
  void SetEndNotice(EndNotice notice);

  // Gives a voice its sound (null: none); a playing voice stops.
  void SetSound(int voice, std::shared_ptr<const Pcm> pcm);
  // Starts the voice from its beginning.
  void Play(int voice, bool loop, int volume, bool notify_end = false);
  void Stop(int voice);
  // Changes the volume of a voice as it plays.
  void SetVolume(int voice, int volume);
  bool Playing(int voice) const;
  size_t Position(int voice) const;  // frames played

  // The output rate in frames a second; sounds are converted to it as they load, so it is set
  // once, when the output opens, before any sound is loaded.
  void SetRate(int rate);
  int Rate() const;

  // A stream: frames at the output rate queued by the game thread, played once, in order.
  void QueueStream(const int16_t* frames, size_t count, int stream = kMovieStream);
  void ClearStream(int stream = kMovieStream);
  void SetStreamVolume(int volume, int stream = kMovieStream);
  size_t StreamQueued(int stream = kMovieStream) const;

  // Mixes `frames` frames into `out`, clipping; the audio thread's entry.
  void Mix(int16_t* out, int frames);

  // Gain for a volume in hundredths of a decibel: −10000 and below are silent, 0 is unity.
  static float Gain(int volume);

 private:
  struct Voice {
    std::shared_ptr<const Pcm> pcm;
    size_t pos = 0;
    bool playing = false, loop = false, notify = false;
    float gain = 1.0f;
  };
  // One bit a voice that plays, so that mixing visits only those.
  void MarkPlaying(int voice, bool on);
  int NextPlaying(int from) const;  // the first playing voice at or after `from`, or kVoices

  mutable std::mutex mutex_;
  std::array<Voice, kVoices> voices_{};
  std::array<uint64_t, (kVoices + 63) / 64> playing_{};
  int rate_ = kDeviceRate;
  struct Stream {
    std::vector<int16_t> samples;
    size_t pos = 0;
    float gain = 1.0f;
  };
  std::array<Stream, kStreams> streams_{};
  EndNotice notice_;
  std::vector<float> acc_;
  // One stretch of one voice's samples added into the sum (`at` and `count` in samples).
  struct Span {
    size_t at;
    const int16_t* src;
    size_t count;
    float gain;
  };
  std::vector<Span> spans_;
};

// Where the mixed sound goes: the SDL audio device, or nowhere at the pace the game clock
// gives (headless runs and tests).
class AudioOut {
 public:
  virtual ~AudioOut() = default;
  // Only the null output needs it: mixes `ms` of sound as if it had been played.
  virtual void Advance(uint32_t ms) = 0;
  virtual bool Audible() const = 0;
};

// The SDL device at its own rate (the mixer is told it), 16-bit stereo, falling back to SDL's dummy
// driver when there is no sound card; null when SDL audio cannot start at all.
std::unique_ptr<AudioOut> OpenSdlAudio(Mixer* mixer);
std::unique_ptr<AudioOut> OpenNullAudio(Mixer* mixer);

}  // namespace platform
