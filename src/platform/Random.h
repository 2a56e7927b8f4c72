#pragma once
// The one random generator of the program (script word `random`, monster behaviour, drops,
// step sounds, combat rolls): the classic C runtime linear congruential generator, so that a
// seed replays the same game.
#include <cstdint>

namespace platform {

void SeedRandom(uint32_t seed);
// 0 to 32767; callers take it modulo their range.
int Random();
uint32_t RandomState();
// A seed that differs from run to run: the system's entropy source, mixed with the wall clock.
uint32_t EntropySeed();

}  // namespace platform
