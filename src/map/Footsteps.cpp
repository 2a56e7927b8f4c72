/*
 * Loads the eight step sounds and, once a frame, plays the ground kind's sound when the hero moves
 * and the randomized interval has passed.
 */
#include "map/Footsteps.h"

#include <cstdio>

#include "audio/SoundBank.h"
#include "platform/Random.h"

void Footsteps::Load(const StepSounds& table) {
  for (int i = 0; i < 8; ++i) {
    char path[64];
    std::snprintf(path, sizeof path, "Data\\Wave\\Step\\%03d.WAV", table[i]);
    if (Sounds[i] >= 0) ReleaseWave(&Sounds[i]);
    Sounds[i] = LoadWave(path);
  }
}

void Footsteps::Release() {
  for (int& s : Sounds)
    if (s >= 0) ReleaseWave(&s);
}

void Footsteps::Step(uint32_t now, bool moving, int ground_kind, uint32_t frame_interval) {
  if (!moving || now - Tick <= Interval) return;
  // Only the low two bits of the kind count: kind 2 with Variant 1 picks slot 5, and slots stay
  // 0-7.
  const int slot = 2 * (ground_kind & 3) + Variant;
  if (Sounds[slot] >= 0) PlayWave(Sounds[slot], 0);
  // A value of 0-99 divided by 50 gives a Variant of 0 or 1.
  Variant = static_cast<int>(platform::Random() % 100) / 50;
  Tick = now;
  Interval = static_cast<uint32_t>(platform::Random() % 50) + 6 * frame_interval;
}
