#pragma once
// Deterministic noise for the demo's procedural art: hashed value noise, fractal sums and
// cellular (Worley) distances. The same seed always draws the same picture.
#include <cmath>
#include <cstdint>

namespace demo {

inline uint32_t Hash(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 0x8DA6B343u ^ static_cast<uint32_t>(y) * 0xD8163841u ^
               seed * 0xCB1AB31Fu;
  h ^= h >> 13;
  h *= 0x5BD1E995u;
  h ^= h >> 15;
  return h;
}
// 0 ≤ value < 1 for a lattice point.
inline float Hash01(int x, int y, uint32_t seed) {
  return static_cast<float>(Hash(x, y, seed) & 0xFFFFFF) / 16777216.0f;
}

// Smooth value noise in [0, 1) at a scale of `cell` pixels.
inline float ValueNoise(float x, float y, float cell, uint32_t seed) {
  x /= cell;
  y /= cell;
  const float fx = std::floor(x), fy = std::floor(y);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  float tx = x - fx, ty = y - fy;
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  const float a = Hash01(ix, iy, seed), b = Hash01(ix + 1, iy, seed);
  const float c = Hash01(ix, iy + 1, seed), d = Hash01(ix + 1, iy + 1, seed);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Octaves of value noise, each half the size and half the weight; result in [0, 1).
inline float Fractal(float x, float y, float cell, int octaves, uint32_t seed) {
  float sum = 0, weight = 0, w = 1;
  for (int i = 0; i < octaves; ++i) {
    sum += ValueNoise(x, y, cell, seed + static_cast<uint32_t>(i) * 101u) * w;
    weight += w;
    w *= 0.5f;
    cell *= 0.5f;
  }
  return sum / weight;
}

// Distances to the nearest and second nearest jittered point of a grid of `cell` pixels, and
// the id of the nearest cell (for stones and flagstones).
struct Cellular {
  float f1 = 1e9f, f2 = 1e9f;
  uint32_t id = 0;
};
inline Cellular Worley(float x, float y, float cell, uint32_t seed) {
  Cellular r;
  const int cx = static_cast<int>(std::floor(x / cell)),
            cy = static_cast<int>(std::floor(y / cell));
  for (int j = -1; j <= 1; ++j)
    for (int i = -1; i <= 1; ++i) {
      const int gx = cx + i, gy = cy + j;
      const float px = (static_cast<float>(gx) + 0.15f + 0.7f * Hash01(gx, gy, seed)) * cell;
      const float py = (static_cast<float>(gy) + 0.15f + 0.7f * Hash01(gx, gy, seed + 7)) * cell;
      const float d = std::sqrt((px - x) * (px - x) + (py - y) * (py - y));
      if (d < r.f1) {
        r.f2 = r.f1;
        r.f1 = d;
        r.id = Hash(gx, gy, seed + 13);
      } else if (d < r.f2) {
        r.f2 = d;
      }
    }
  return r;
}

}  // namespace demo
