#include "platform/Random.h"

#include <exception>
#include <random>

#include "platform/Clock.h"

namespace platform {
namespace {
uint32_t g_state = 1;
}

void SeedRandom(uint32_t seed) {
  g_state = seed;
}

int Random() {
  g_state = g_state * 214013u + 2531011u;
  return static_cast<int>((g_state >> 16) & 32767u);
}

uint32_t RandomState() {
  return g_state;
}

uint32_t EntropySeed() {
  uint32_t seed = 0;
  try {
    std::random_device device;
    seed = device();
  } catch (const std::exception&) {
    // No entropy source: the wall clock alone still differs from run to run.
  }
  const uint64_t mixed = WallClockNs() * 0x9E3779B97F4A7C15ull;
  return seed ^ static_cast<uint32_t>(mixed >> 32);
}

}  // namespace platform
