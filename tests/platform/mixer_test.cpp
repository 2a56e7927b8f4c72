// The mixer's vector loops against the plain per-sample sum they replace: the same samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "platform/Mixer.h"

using namespace platform;

namespace {

TEST(MixerSums, SameSamplesAsThePlainSumAtEveryVolumeAndLength) {
  std::mt19937 rng(20);
  std::uniform_int_distribution<int> sample(-32768, 32767);
  // Voice v plays at volumes[v], and the reference sum adds a voice only when Mixer::Gain gives
  // more than zero for it.
  const int volumes[] = {0, -1, -300, -600, -2500, -9999, -10000};
  // Voice v gets lengths[v % 4] stereo frames, so voices 0 to 6 hold 1, 7, 333, 1500, 1, 7 and 333
  // frames.
  const size_t lengths[] = {1, 7, 333, 1500};  // loops wrap inside and across calls
  Mixer m;
  std::vector<std::shared_ptr<Pcm>> sounds;
  for (int v = 0; v < 7; ++v) {
    auto pcm = std::make_shared<Pcm>(2 * lengths[v % 4]);
    for (auto& s : *pcm) s = static_cast<int16_t>(sample(rng));
    sounds.push_back(pcm);
    m.SetSound(v, pcm);
    m.Play(v, true, volumes[v]);
  }
  Pcm stream(2 * 300);
  for (auto& s : stream) s = static_cast<int16_t>(sample(rng) / 4);
  m.QueueStream(stream.data(), 300);
  m.SetStreamVolume(-450);

  std::vector<size_t> pos(7, 0);
  size_t stream_pos = 0;
  // The calls total 1035 frames, and the 300-frame stream runs out 235 frames into the 441-frame
  // call.
  for (const int frames : {1, 64, 441, 17, 512}) {
    std::vector<int16_t> out(2 * frames);
    m.Mix(out.data(), frames);
    for (int f = 0; f < frames; ++f)
      for (int ch = 0; ch < 2; ++ch) {
        float acc = 0;
        for (int v = 0; v < 7; ++v) {
          const Pcm& p = *sounds[v];
          const float gain = Mixer::Gain(volumes[v]);
          // Looped index: a 7-frame voice at pos 6 with f = 3 reads frame 2, which is sample 4 +
          // ch.
          if (gain > 0) acc += p[(pos[v] + f) % (p.size() / 2) * 2 + ch] * gain;
        }
        if (stream_pos + f < 300) acc += stream[(stream_pos + f) * 2 + ch] * Mixer::Gain(-450);
        // The reference rounds to the nearest integer, then holds the result to the 16-bit range.
        const long want = std::clamp(std::lround(acc), -32768L, 32767L);
        ASSERT_EQ(out[2 * f + ch], want) << "frame " << f << " of " << frames << ", channel " << ch;
      }
    // Each voice's position carries over to the next call, so wrapping across calls is checked as
    // well as wrapping inside one.
    for (int v = 0; v < 7; ++v) pos[v] = (pos[v] + frames) % (sounds[v]->size() / 2);
    stream_pos += frames;
  }
}

}  // namespace
