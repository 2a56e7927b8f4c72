// Draws the game's desktop icon at the sizes desktops look for: a gold four-pointed star on a
// ring (a compass at its meridian) over a night-blue tile, four by four samples a pixel.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ImageIO.h"

namespace {

struct Colour {
  float r, g, b, a;
};

Colour Over(Colour top, Colour under) {
  const float a = top.a + under.a * (1 - top.a);
  if (a <= 0) return {0, 0, 0, 0};
  auto mix = [&](float t, float u) { return (t * top.a + u * under.a * (1 - top.a)) / a; };
  return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), a};
}

// The icon at point (u, v) in [-1, 1], v downwards.
Colour Sample(float u, float v) {
  Colour c{0, 0, 0, 0};
  // The tile: a rounded square.
  const float half = 0.92f, corner = 0.24f;
  const float dx = std::fmax(std::fabs(u) - (half - corner), 0.f);
  const float dy = std::fmax(std::fabs(v) - (half - corner), 0.f);
  if (dx * dx + dy * dy > corner * corner) return c;
  const float t = (v + 1) / 2;
  c = {0.11f - 0.06f * t, 0.17f - 0.09f * t, 0.31f - 0.15f * t, 1};
  // The ring.
  const float r = std::sqrt(u * u + v * v);
  if (std::fabs(r - 0.58f) < 0.045f) c = Over({0.80f, 0.64f, 0.30f, 0.9f}, c);
  // The star: |u|^p + |v|^p <= s^p with p below 1 gives four sharp points.
  const float p = 0.55f, s = 0.80f;
  const float f = std::pow(std::fabs(u), p) + std::pow(std::fabs(v), p);
  if (f <= std::pow(s, p)) {
    const float glow = std::fmax(0.f, 1 - r / s);
    c = Over({0.95f, 0.74f + 0.2f * glow, 0.30f + 0.5f * glow, 1}, c);
  }
  return c;
}

std::vector<uint32_t> Draw(int size) {
  constexpr int kSub = 4;
  std::vector<uint32_t> argb(static_cast<size_t>(size) * size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSub; ++sy)
        for (int sx = 0; sx < kSub; ++sx) {
          const float u = ((x + (sx + 0.5f) / kSub) / size) * 2 - 1;
          const float v = ((y + (sy + 0.5f) / kSub) / size) * 2 - 1;
          const Colour c = Sample(u, v);
          r += c.r * c.a;
          g += c.g * c.a;
          b += c.b * c.a;
          a += c.a;
        }
      auto byte = [](float f) {
        return static_cast<uint32_t>(std::lround(std::fmin(f, 1.f) * 255));
      };
      const float n = kSub * kSub;
      const uint32_t alpha = byte(a / n);
      argb[static_cast<size_t>(y) * size + x] =
          a > 0 ? alpha << 24 | byte(r / a) << 16 | byte(g / a) << 8 | byte(b / a) : 0;
    }
  return argb;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: meridian-icon OUTDIR NAME\n");
    return 2;
  }
  namespace fs = std::filesystem;
  for (const int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
    const fs::path dir =
        fs::path(argv[1]) / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
    std::error_code ec;
    fs::create_directories(dir, ec);
    const auto pixels = Draw(size);
    std::string error;
    if (!platform::WritePng(dir / (std::string(argv[2]) + ".png"), pixels.data(), size, size, size,
                            false, &error)) {
      std::fprintf(stderr, "meridian-icon: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
