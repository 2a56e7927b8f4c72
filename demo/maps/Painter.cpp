/*
 * Paints a map's floor pixel by pixel and packs it, and the object pictures, into the game's
 * 16-bit files. PaintFloor first builds a per-pixel darkening from the shadow ellipse of every
 * object. It then colours each pixel by its cell's ground type through GroundColour, blending soft
 * grounds across cell edges, and quantises the result to R5G6B5 with ordered dithering; two
 * threads each take half the rows. FloorFile cuts the result into 128-pixel RLE tiles, and
 * PropFile turns a picture's ARGB into dithered 1-5-5-5.
 */
#include "maps/Painter.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "art/Canvas.h"
#include "gfx/Rle16.h"
#include "map/MapFile.h"
#include "maps/Noise.h"
#include "maps/PropPaint.h"
#include "platform/D3DTypes.h"

namespace demo {
namespace {

// Floor tiles are 128 × 128 pixels, which is four map cells a side.
constexpr int kTile = 128;
// Ordered dithering keeps the 5- and 6-bit channels from banding.
constexpr float kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// The ground's colour at a pixel comes from noise alone, so neighbouring cells of one type join
// without seams. Unknown types, X among them, fall through to rock.
Rgba GroundColour(char t, float x, float y, uint32_t seed) {
  switch (t) {
    case '.':
    case 'f': {
      const float broad = Fractal(x, y, 96, 3, seed);
      const float fine = ValueNoise(x, y * 1.6f, 2.2f, seed + 5);
      Rgba c = Mix(Hex(0x477F32), Hex(0x6E9A3C), broad);
      if (t == 'f') c = Mix(c, Hex(0x3A7A34), 0.5f);
      if (Fractal(x, y, 140, 2, seed + 9) > 0.68f) c = Mix(c, Hex(0x8E9A48), 0.45f);
      return Scale(c, 0.82f + 0.3f * fine);
    }
    case ',':
    case 'b':
    case 'd': {
      const Rgba base = t == ',' ? Hex(0x957550) : t == 'b' ? Hex(0xCDB888) : Hex(0x5A4A3C);
      Rgba c = Scale(base, 0.85f + 0.25f * Fractal(x, y, 40, 3, seed + 1));
      const Cellular p = Worley(x, y, 9, seed + 2);
      // Roughly one Worley cell in eight (id & 7 == 0) lightens a small speck around its jittered
      // point.
      if (p.f1 < 1.6f && (p.id & 7) == 0) c = Scale(c, 1.25f);
      return Scale(c, 0.92f + 0.12f * ValueNoise(x, y, 2, seed + 3));
    }
    case '#': {
      const Cellular s = Worley(x, y, 14, seed + 11);
      // Pixels within 2 px of the border between two stones are mortar.
      if (s.f2 - s.f1 < 2.0f) return Scale(Hex(0x4E4A44), 0.8f + 0.3f * ValueNoise(x, y, 3, seed));
      const float tone = 0.8f + 0.35f * Hash01(static_cast<int>(s.id & 0xFFFF), 3, seed);
      const float round = 1.08f - 0.025f * s.f1;
      return Scale(Hex(0x9C968A), tone * round * (0.92f + 0.12f * ValueNoise(x, y, 3, seed + 4)));
    }
    case '=': {
      const int plank = static_cast<int>(std::floor(y / 12));
      const float off = Hash01(plank, 0, seed) * 96;
      // Planks are 12 px tall. Each row's end seams are shifted by their own random offset of up
      // to 96 px, which is the board length.
      const bool seam = std::fmod(y, 12.0f) < 1.2f || std::fmod(x + off, 96.0f) < 1.2f;
      const float grain = ValueNoise(x * 0.3f, y * 3, 4, seed + plank);
      return Scale(Hex(0x8E6438), seam ? 0.5f : 0.8f + 0.3f * grain);
    }
    case 's': {
      const int row = static_cast<int>(std::floor(y / 32));
      // Every other row of slabs is shifted by half a slab, 16 px, so the joints alternate.
      const float sx = x + (row % 2) * 16;
      const int col = static_cast<int>(std::floor(sx / 32));
      const bool joint = std::fmod(sx, 32.0f) < 1.5f || std::fmod(y, 32.0f) < 1.5f;
      const float tone = 0.8f + 0.3f * Hash01(col, row, seed + 21);
      const Cellular cr = Worley(x, y, 20, seed + 22);
      float k = joint ? 0.45f : tone * (0.88f + 0.2f * Fractal(x, y, 10, 2, seed + 23));
      // Thin cracks appear near the borders of a quarter of the Worley cells.
      if (cr.f2 - cr.f1 < 0.8f && (cr.id & 3) == 0) k *= 0.7f;
      return Scale(Hex(0x7A7068), k);
    }
    case '~': {
      const float wave = std::sin((x + 18 * ValueNoise(x, y, 40, seed)) * 0.12f + y * 0.05f);
      return Scale(Mix(Hex(0x245A7A), Hex(0x3C7E9E), Fractal(x, y, 60, 3, seed + 31)),
                   0.9f + 0.12f * wave);
    }
    default:
      return RockTop(x, y);
  }
}

}  // namespace

std::vector<uint16_t> PaintFloor(const Source& s) {
  const int w = s.cols * kCell, h = s.rows * kCell;
  std::vector<uint16_t> px(static_cast<size_t>(w) * h);
  std::vector<float> shade(px.size(), 1.0f);
  for (const Placed& p : s.placed) {
    const PropArt& a = *p.prop;
    // Objects with no shadow strength leave the floor untouched.
    if (a.shadow <= 0) continue;
    const float cx = p.cx * kCell + a.shadow_cx, cy = p.cy * kCell + a.shadow_cy;
    for (int y = std::max(0, static_cast<int>(cy - a.shadow_ry));
         y < std::min(h, static_cast<int>(cy + a.shadow_ry) + 1); ++y)
      for (int x = std::max(0, static_cast<int>(cx - a.shadow_rx));
           x < std::min(w, static_cast<int>(cx + a.shadow_rx) + 1); ++x) {
        const float u = (x - cx) / a.shadow_rx, v = (y - cy) / a.shadow_ry;
        const float d = u * u + v * v;
        // Inside the ellipse the darkening stays at full strength out to d = 0.6 and fades to
        // nothing at the rim. With shadow 0.35, the centre keeps 0.65 of its light. Overlapping
        // shadows multiply.
        if (d < 1)
          shade[static_cast<size_t>(y) * w + x] *= 1 - a.shadow * std::min(1.0f, (1 - d) * 2.5f);
      }
  }
  // The seed comes from the name's length and first character, so two maps that match in both get
  // the same ground pattern.
  const uint32_t seed = Hash(static_cast<int>(s.name.size()), s.name[0], 3);
  auto rows = [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < w; ++x) {
        const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
        const int cx = x / kCell, cy = y / kCell;
        char t = s.ground[static_cast<size_t>(cy) * s.cols + cx];
        if (Soft(t)) {
          // A soft cell samples a point jittered by up to 15 px each way and takes that cell's
          // type if it is soft too. Soft grounds therefore fray into each other while hard ones
          // keep straight edges.
          const int jx = static_cast<int>(fx + (ValueNoise(fx, fy, 22, 91) - 0.5f) * 30) / kCell;
          const int jy = static_cast<int>(fy + (ValueNoise(fx, fy, 22, 92) - 0.5f) * 30) / kCell;
          if (s.Inside(jx, jy)) {
            const char j = s.ground[static_cast<size_t>(jy) * s.cols + jx];
            if (Soft(j)) t = j;
          }
        }
        Rgba c = GroundColour(t, fx, fy, seed);
        const float k = shade[static_cast<size_t>(y) * w + x];
        // d runs from 1/32 to 31/32 across the 4 × 4 pattern and takes the place of rounding.
        const float d = (kBayer[y & 3][x & 3] + 0.5f) / 16.0f;
        // A channel of 0.5 at 32 levels gives 15.5 + d, so 15 or 16 depending on position. The min
        // keeps full white at levels − 1.
        auto q = [&](float v, int levels) {
          return std::min(levels - 1,
                          static_cast<int>(std::clamp(v * k, 0.0f, 1.0f) * (levels - 1) + d));
        };
        px[static_cast<size_t>(y) * w + x] =
            static_cast<uint16_t>(q(c.r, 32) << 11 | q(c.g, 64) << 5 | q(c.b, 32));
      }
  };
  // The two halves write disjoint rows, and shade and the source are only read.
  const int half = h / 2;
  std::thread other(rows, 0, half);
  rows(half, h);
  other.join();
  return px;
}

std::vector<uint8_t> FloorFile(const std::vector<uint16_t>& px, int w, int h) {
  // Only whole 128-pixel tiles are cut: a 48-cell map (1536 px) gives 12 × 12 tiles. Each tile is
  // encoded straight from the full image with a row stride of w.
  const int cols = w / kTile, rows = h / kTile;
  std::vector<std::vector<uint8_t>> tiles;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      tiles.push_back(
          EncodeRLE16(px.data() + static_cast<size_t>(r) * kTile * w + c * kTile, kTile, kTile, w));
  return BuildMT16(static_cast<uint32_t>(w), static_cast<uint32_t>(h), static_cast<uint32_t>(cols),
                   static_cast<uint32_t>(rows), kTile, kTile, platform::D3DFMT_R5G6B5, tiles);
}

std::vector<uint8_t> PropFile(const PropArt& p) {
  std::vector<uint16_t> px(p.argb.size());
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const uint32_t c = p.argb[static_cast<size_t>(y) * p.width + x];
      // A pixel with alpha below half becomes 0. Every other pixel gets the top bit, so the
      // picture has a hard edge.
      if ((c >> 24) < 128) {
        px[static_cast<size_t>(y) * p.width + x] = 0;
        continue;
      }
      const float d = (kBayer[y & 3][x & 3] + 0.5f) / 16.0f;
      auto q = [&](uint32_t v) {
        return std::min(31, static_cast<int>(static_cast<float>(v & 255) / 255.0f * 31 + d));
      };
      px[static_cast<size_t>(y) * p.width + x] =
          static_cast<uint16_t>(0x8000 | q(c >> 16) << 10 | q(c >> 8) << 5 | q(c));
    }
  const auto rows = EncodeRLE16(px.data(), p.width, p.height, p.width);
  return BuildT16(static_cast<uint32_t>(p.width), static_cast<uint32_t>(p.height),
                  platform::D3DFMT_A1R5G5B5, rows);
}

}  // namespace demo
