// The dungeon's objects: wall blocks, pillars, braziers, bones, stairs and the altar.
#include <algorithm>
#include <cmath>

#include "maps/Noise.h"
#include "maps/PropPaint.h"

namespace demo {
namespace {

// Height in pixels of a wall's face. A block's canvas is kCell pixels of top with this strip below
// it, and foot_y is set to this value.
constexpr float kWallHeight = 56;

// One cell of wall: its raised top and, when the cell in front is open, its face.
// rims: bit 0 the left side faces open floor, bit 1 the right side; a lit edge marks it.
PropArt WallBlock(const std::string& name, bool face, uint32_t seed, int rims = 0) {
  // The picture stacks the raised top (rows 0 to kCell) over a strip kWallHeight tall, which is
  // either the brick face or more rock top.
  const int h = kCell + static_cast<int>(kWallHeight);
  Canvas c(kCell, h);
  Rect(c, 0, 0, kCell, kCell, [&](float x, float y) {
    // Sampling the rock at x + seed * 32 shifts the texture for each seed, so neighbouring blocks
    // with different seeds show different rock.
    Rgba col = RockTop(x + seed * 32.0f, y);
    // With a face below, the last 4 rows of the top become a darker lip where the top turns down
    // into the face.
    if (face && y > kCell - 4) col = Scale(Hex(0x6E645A), 0.9f);
    // rims bit 0 recolours a narrow strip at the left edge and bit 1 one at the right edge. A
    // block with both bits (rims 3) gets both strips.
    if (((rims & 1) && x < 3) || ((rims & 2) && x > kCell - 3)) col = Scale(Hex(0x5E544A), 0.95f);
    return col;
  });
  if (face)
    Rect(c, 0, kCell, kCell, static_cast<float>(h), [&](float x, float y) {
      // Bricks are 16 wide and 14 tall. Odd rows shift by 8 pixels, half a brick, so the joints
      // alternate. For example, y = kCell + 20 gives row 1 and an 8-pixel shift.
      const float row = std::floor((y - kCell) / 14);
      const float bx = std::fmod(x + (static_cast<int>(row) % 2) * 8 + seed * 5, 16.0f);
      const float by = std::fmod(y - kCell, 14.0f);
      // Pixels within 1.2 of a brick's edge are mortar at 0.45. A brick's body takes one tone from
      // 0.8 to 1.05, hashed from its brick column and row, so the whole brick is shaded alike.
      float k = (bx < 1.2f || by < 1.2f)
                    ? 0.45f
                    : 0.8f + 0.25f * Hash01(static_cast<int>((x + seed * 32) / 16),
                                            static_cast<int>(row), seed);
      k *= 0.85f + 0.25f * Fractal(x + seed * 32, y, 5, 2, 3);
      // At the bottom of the face, y - kCell = 56, the factor falls to 0.55.
      k *= 1.0f - 0.45f * (y - kCell) / kWallHeight;  // darker towards the floor
      return Scale(Hex(0x857868), k);
    });
  else
    Rect(c, 0, kCell, kCell, static_cast<float>(h),
         [&](float x, float y) { return RockTop(x + seed * 32.0f, y); });
  PropArt p = Finish(name, c);
  p.foot_x = 0;
  p.foot_y = static_cast<int>(kWallHeight);
  // Shadow strength 0: wall blocks get no drop shadow.
  p.shadow = 0;
  return p;
}

PropArt Pillar(const std::string& name, uint32_t seed) {
  Canvas c(48, 128);
  const float cx = 24, base = 116;
  // The shaft is 26 pixels wide, from y 20 to 110. k shades it as a cylinder lit from the left:
  // 0.6 at the left edge, 1.1 at the centre and 0.1 at the right edge.
  Rect(c, cx - 13, base - 96, cx + 13, base - 6, [&](float x, float y) {
    const float nx = (x - cx) / 13;
    const float k = 0.35f + 0.75f * std::sqrt(std::max(0.0f, 1 - nx * nx)) - 0.25f * nx;
    // A flute every 6.5 pixels, about 1 pixel wide, is darkened to 0.75.
    const bool groove = std::fmod(x - cx + 13, 6.5f) < 1;
    return Scale(Hex(0x9A9084),
                 k * (groove ? 0.75f : 1.0f) * (0.85f + 0.3f * Fractal(x, y, 6, 2, seed)));
  });
  // Two 34-pixel slabs: a capital from y 12 to 22 and a plinth from 106 to 116. Each is shaded
  // from 1.1 at its left end down to 0.6 at its right.
  for (float y0 : {base - 104.0f, base - 10.0f})
    Rect(c, cx - 17, y0, cx + 17, y0 + 10, [&](float x, float) {
      return Scale(Hex(0x8A8074), 0.6f + 0.5f * (1 - (x - cx + 17) / 34));
    });
  PropArt p = Finish(name, c);
  p.foot_x = 8;
  // 116 - 28 = 88.
  p.foot_y = static_cast<int>(base) - 28;
  p.shadow_cx = 18;
  p.shadow_cy = 18;
  p.shadow_rx = 22;
  p.shadow_ry = 10;
  p.shadow = 0.35f;
  return p;
}

PropArt Brazier(const std::string& name, uint32_t seed) {
  Canvas c(40, 72);
  const float cx = 20, base = 64;
  // A 4-pixel stem, 30 tall, rising from the base line.
  Rect(c, cx - 2, base - 30, cx + 2, base, [](float, float) { return Hex(0x3A3430); });
  Poly(c, {{cx - 14, base - 38}, {cx + 14, base - 38}, {cx + 9, base - 28}, {cx - 9, base - 28}},
       [](float x, float) { return Scale(Hex(0x5A5048), 0.7f + 0.4f * (1 - (x - 6) / 28)); });
  // Three flame layers, each narrower and shorter than the one before: red with its tip at base -
  // 62, then orange, then pale yellow with its tip at base - 50. Later layers paint over earlier
  // ones, so the bright core sits inside.
  for (int i = 0; i < 3; ++i)
    Poly(c,
         {{cx - 11 + i * 3.0f, base - 38},
          {cx + 11 - i * 3.0f, base - 38},
          {cx + (i - 1) * 2.0f, base - 62 + i * 6.0f}},
         [&](float x, float y) {
           const Rgba col = i == 0 ? Hex(0xD83A10) : i == 1 ? Hex(0xF88A20) : Hex(0xFFE080);
           return Scale(col, 0.85f + 0.3f * ValueNoise(x, y, 3, seed + i));
         });
  PropArt p = Finish(name, c);
  p.foot_x = 4;
  p.foot_y = static_cast<int>(base) - 24;
  p.shadow = 0;
  return p;
}

PropArt Bones(const std::string& name, uint32_t seed) {
  Canvas c(64, 64);
  for (int i = 0; i < 7; ++i) {
    // Seven bones at hashed spots, x from 10 to 54 and y from 12 to 52, so they land well inside
    // the 64-pixel canvas.
    const float x = 10 + Hash01(i, 1, seed) * 44, y = 12 + Hash01(i, 2, seed) * 40;
    const float a = Hash01(i, 3, seed) * kPi;
    // The half-length is 9 across but only 5 up and down, so the bones look flattened onto the
    // floor.
    const float dx = std::cos(a) * 9, dy = std::sin(a) * 5;
    // Each bone is a quad 3 pixels thick, stretched 1 pixel past each end of its segment.
    Poly(c,
         {{x - dx - 1, y - dy - 1.5f},
          {x + dx + 1, y + dy - 1.5f},
          {x + dx + 1, y + dy + 1.5f},
          {x - dx - 1, y - dy + 1.5f}},
         [](float, float) { return Hex(0xD8D0B8); });
  }
  // A skull with two dark eye sockets, drawn last so it lies on top of the bones.
  Ball(c, 30, 30, 7, Hex(0xE0D8C0), seed, 0.2f, 3);
  Ellipse(c, 28, 30, 1.6f, 1.6f, [](float, float) { return Hex(0x202020); });
  Ellipse(c, 33, 30, 1.6f, 1.6f, [](float, float) { return Hex(0x202020); });
  PropArt p = Finish(name, c);
  // A 2x2 footprint that does not block movement.
  p.foot_w = p.foot_h = 2;
  p.kind = 2;
  p.blocks = false;
  return p;
}

// Steps going down into darkness (or up into light), flat on the floor.
PropArt Stairs(const std::string& name, bool down, uint32_t seed) {
  Canvas c(64, 64);
  for (int i = 0; i < 6; ++i) {
    const float y0 = i * 10.0f + 2;
    // Going down, the steps dim from 1.0 to 0.25 (i = 5). Going up, they brighten from 0.35 to
    // 0.95.
    const float k = down ? 1.0f - i * 0.15f : 0.35f + i * 0.12f;
    Rect(c, 4, y0, 60, y0 + 10, [&](float x, float y) {
      // The top 2 pixels of each 10-pixel step are lifted to 1.2, giving a lit nosing.
      const float edge = y - y0 < 2 ? 1.2f : 1.0f;
      return Scale(Hex(0x8A8074), k * edge * (0.85f + 0.25f * ValueNoise(x, y, 4, seed)));
    });
  }
  PropArt p = Finish(name, c);
  p.foot_w = p.foot_h = 2;
  p.kind = 2;
  p.blocks = false;
  return p;
}

PropArt Altar(const std::string& name, uint32_t seed) {
  Canvas c(112, 96);
  const float base = 88;
  // The top slab, y 32 to 48, is mottled by fractal noise.
  Poly(c, {{8, base - 56}, {104, base - 56}, {104, base - 40}, {8, base - 40}},
       [&](float x, float y) {
         return Scale(Hex(0x6A5E70), 0.9f + 0.2f * Fractal(x, y, 6, 2, seed));
       });
  Rect(c, 8, base - 40, 104, base, [&](float x, float y) {
    // y is scaled by 1.4, which makes the Worley cells shorter than they are wide, like stone
    // courses. Where f2 - f1 < 1.2 a pixel is near a cell border, and it is darkened to 0.5 as a
    // joint.
    const Cellular s = Worley(x, y * 1.4f, 10, seed);
    return Scale(Hex(0x5A4E60),
                 (s.f2 - s.f1 < 1.2f ? 0.5f : 0.85f) * (1 - 0.3f * (y - base + 40) / 40));
  });
  Ellipse(c, 56, base - 50, 10, 4, [](float, float) { return Hex(0x8A1A1A); });
  PropArt p = Finish(name, c);
  p.foot_x = 8;
  p.foot_y = static_cast<int>(base) - 64;
  // A 3x2 footprint that blocks, unlike the bones and stairs.
  p.foot_w = 3;
  p.foot_h = 2;
  p.kind = 1;
  p.shadow_cx = 48;
  p.shadow_cy = 36;
  p.shadow_rx = 56;
  p.shadow_ry = 20;
  p.shadow = 0.35f;
  return p;
}

}  // namespace

const std::vector<PropShape>& DungeonShapes() {
  // Built once, on the first call, and shared by every later call. Each entry pairs a shape name
  // with the words its catalogue line may use and a builder that turns that line into art.
  static const std::vector<PropShape> shapes = {
      // A wall cell shows its face when the catalogue says "face"; a top lights the sides that
      // face open floor ("left", "right").
      {"wall",
       "no SIZE or COLOURS",
       0,
       0,
       {"face", "top", "left", "right"},
       [](const PropLine& l) {
         // "left" and "right" map to rims bits 0 and 1, matching WallBlock's lit edges.
         return WallBlock(l.name, l.Has("face"), l.seed,
                          (l.Has("left") ? 1 : 0) | (l.Has("right") ? 2 : 0));
       }},
      {"pillar",
       "no SIZE or COLOURS",
       0,
       0,
       {},
       [](const PropLine& l) { return Pillar(l.name, l.seed); }},
      {"brazier",
       "no SIZE or COLOURS",
       0,
       0,
       {},
       [](const PropLine& l) { return Brazier(l.name, l.seed); }},
      {"bones",
       "no SIZE or COLOURS",
       0,
       0,
       {},
       [](const PropLine& l) { return Bones(l.name, l.seed); }},
      {"stairs",
       "no SIZE or COLOURS",
       0,
       0,
       {"down", "up"},
       [](const PropLine& l) { return Stairs(l.name, l.Has("down"), l.seed); }},
      {"altar",
       "no SIZE or COLOURS",
       0,
       0,
       {},
       [](const PropLine& l) { return Altar(l.name, l.seed); }},
  };
  return shapes;
}

}  // namespace demo
