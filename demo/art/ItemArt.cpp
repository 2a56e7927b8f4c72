#include "art/ItemArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "art/Canvas.h"

namespace demo {
namespace {

constexpr float kPi = 3.14159265f;
const Rgba kInk = Hex(0x1E1206);
const Rgba kGoldLight = Hex(0xFFE9A8);
const Rgba kGoldDark = Hex(0x7A4C10);

float Len(float x, float y) {
  return std::sqrt(x * x + y * y);
}

// A painting area; shapes are given in its own coordinates u, v from 0 to 1.
struct Area {
  float x, y, w, h;
};

using Test = std::function<bool(float, float)>;
using Shade = std::function<Rgba(float, float)>;

void Shape(Canvas& c, const Area& a, const Test& inside, const Shade& shade) {
  c.Fill(
      static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(std::ceil(a.x + a.w)),
      static_cast<int>(std::ceil(a.y + a.h)),
      [&](float x, float y) { return inside((x - a.x) / a.w, (y - a.y) / a.h); },
      [&](float x, float y) { return shade((x - a.x) / a.w, (y - a.y) / a.h); });
}

// An ellipse centred at (cu, cv) with radii (ru, rv) in area units, shaded by the distance from
// its centre (0 centre, 1 edge) with a dark rim.
void Blob(Canvas& c, const Area& a, float cu, float cv, float ru, float rv, Rgba inner, Rgba outer,
          float rim = 0.1f) {
  Shape(
      c, a, [&](float u, float v) { return Len((u - cu) / ru, (v - cv) / rv) <= 1; },
      [&](float u, float v) {
        const float d = Len((u - cu) / ru, (v - cv) / rv);
        if (d > 1 - rim) return kInk;
        const float hl =
            std::max(0.f, 1.f - Len(u - cu + ru * 0.4f, v - cv + rv * 0.4f) / (ru * 0.5f));
        return Mix(Mix(inner, outer, d), Hex(0xFFFFFF), hl * 0.6f);
      });
}

void Rect(Canvas& c, const Area& a, float u0, float v0, float u1, float v1, Rgba top, Rgba bottom) {
  Shape(
      c, a, [&](float u, float v) { return u >= u0 && u <= u1 && v >= v0 && v <= v1; },
      [&](float, float v) { return Mix(top, bottom, std::clamp((v - v0) / (v1 - v0), 0.f, 1.f)); });
}

void Poly(Canvas& c, const Area& a, std::vector<std::pair<float, float>> pts, Rgba top,
          Rgba bottom) {
  Shape(
      c, a, [&](float u, float v) { return InPolygon(pts, u, v); },
      [&](float, float v) { return Mix(top, bottom, v); });
}

void Flask(Canvas& c, const Area& a, Rgba liquid, float size) {
  Rect(c, a, 0.42f, 0.12f, 0.58f, 0.40f, Hex(0xD8E8F0), Hex(0x8098A0));
  Rect(c, a, 0.38f, 0.06f, 0.62f, 0.16f, Hex(0xA06A30), Hex(0x603810));
  Blob(c, a, 0.5f, 0.62f, 0.30f * size, 0.30f * size, liquid, Mix(liquid, Hex(0), 0.6f));
}

void Coins(Canvas& c, const Area& a, Rgba metal) {
  for (int k = 0; k < 3; ++k)
    Blob(c, a, 0.35f + 0.15f * k, 0.72f - 0.18f * k, 0.26f, 0.16f, Mix(Hex(0xFFFFFF), metal, 0.5f),
         metal, 0.14f);
}

void Paper(Canvas& c, const Area& a, Rgba seal, bool rolled) {
  Rect(c, a, 0.18f, 0.16f, 0.82f, 0.84f, Hex(0xFFF4D0), Hex(0xD8C090));
  for (int k = 0; k < 4; ++k)
    Rect(c, a, 0.28f, 0.30f + k * 0.11f, 0.72f, 0.33f + k * 0.11f, Hex(0x604020), Hex(0x604020));
  if (rolled) {
    Rect(c, a, 0.12f, 0.08f, 0.88f, 0.20f, Hex(0xC09050), Hex(0x805020));
    Rect(c, a, 0.12f, 0.80f, 0.88f, 0.92f, Hex(0xC09050), Hex(0x805020));
  }
  Blob(c, a, 0.66f, 0.74f, 0.10f, 0.10f, seal, Mix(seal, Hex(0), 0.5f), 0.2f);
}

// Every item's picture by type code, in any area.
void PaintItem(Canvas& c, const Area& a, int type) {
  switch (type) {
    case 1001:  // the purse
      Blob(c, a, 0.5f, 0.62f, 0.34f, 0.30f, Hex(0xC08850), Hex(0x6A4018));
      Poly(c, a, {{0.36f, 0.34f}, {0.64f, 0.34f}, {0.72f, 0.14f}, {0.28f, 0.14f}}, Hex(0xB07840),
           Hex(0x704818));
      Rect(c, a, 0.32f, 0.32f, 0.68f, 0.38f, kGoldLight, kGoldDark);
      Blob(c, a, 0.5f, 0.66f, 0.10f, 0.10f, kGoldLight, kGoldDark, 0.2f);
      break;
    case 1003:
      Flask(c, a, Hex(0x2050F0), 1.0f);
      break;
    case 1004:  // a healing herb
      for (int k = 0; k < 3; ++k) {
        const float ang = -kPi / 2 + (k - 1) * 0.6f;
        Poly(c, a,
             {{0.5f, 0.86f},
              {0.5f + std::cos(ang - 0.3f) * 0.32f, 0.86f + std::sin(ang - 0.3f) * 0.32f},
              {0.5f + std::cos(ang) * 0.66f, 0.86f + std::sin(ang) * 0.66f},
              {0.5f + std::cos(ang + 0.3f) * 0.32f, 0.86f + std::sin(ang + 0.3f) * 0.32f}},
             Hex(0x90F070), Hex(0x206010));
      }
      break;
    case 1005:
      Coins(c, a, Hex(0xC07830));
      break;
    case 1006:
      Coins(c, a, Hex(0xB8C0C8));
      break;
    case 1007:
      Flask(c, a, Hex(0xE02020), 1.0f);
      break;
    case 1008:
      Flask(c, a, Hex(0xFF3030), 1.22f);
      break;
    case 1020:  // the chief's letter
      Paper(c, a, Hex(0xC02020), false);
      break;
    case 1101:  // slime jelly
      Blob(c, a, 0.5f, 0.6f, 0.32f, 0.28f, Hex(0x80F080, 0.95f), Hex(0x208020, 0.95f));
      break;
    case 1102:  // a bone
      Shape(
          c, a,
          [](float u, float v) {
            return DistanceToSegment(u, v, 0.26f, 0.74f, 0.74f, 0.26f) < 0.09f ||
                   Len(u - 0.22f, v - 0.66f) < 0.1f || Len(u - 0.34f, v - 0.78f) < 0.1f ||
                   Len(u - 0.66f, v - 0.22f) < 0.1f || Len(u - 0.78f, v - 0.34f) < 0.1f;
          },
          [](float, float v) { return Mix(Hex(0xFFFFF0), Hex(0xB0A890), v); });
      break;
    case 1103:  // a crystal
      Poly(c, a, {{0.5f, 0.08f}, {0.78f, 0.4f}, {0.5f, 0.92f}, {0.22f, 0.4f}}, Hex(0xE0D0FF),
           Hex(0x7040D0));
      Poly(c, a, {{0.5f, 0.08f}, {0.78f, 0.4f}, {0.5f, 0.92f}}, Hex(0x9060F0), Hex(0x5020A0));
      break;
    case 2001:  // an iron sword
      Poly(c, a, {{0.80f, 0.12f}, {0.88f, 0.20f}, {0.40f, 0.68f}, {0.32f, 0.60f}}, Hex(0xF0F4FF),
           Hex(0x8090A0));
      Poly(c, a, {{0.22f, 0.58f}, {0.28f, 0.52f}, {0.48f, 0.72f}, {0.42f, 0.78f}}, kGoldLight,
           kGoldDark);
      Poly(c, a, {{0.30f, 0.66f}, {0.36f, 0.72f}, {0.18f, 0.90f}, {0.12f, 0.84f}}, Hex(0x805030),
           Hex(0x402010));
      Blob(c, a, 0.14f, 0.88f, 0.05f, 0.05f, kGoldLight, kGoldDark, 0.25f);
      break;
    case 2002:  // a leather vest
      Poly(c, a,
           {{0.22f, 0.18f},
            {0.40f, 0.14f},
            {0.5f, 0.28f},
            {0.60f, 0.14f},
            {0.78f, 0.18f},
            {0.86f, 0.44f},
            {0.74f, 0.48f},
            {0.74f, 0.88f},
            {0.26f, 0.88f},
            {0.26f, 0.48f},
            {0.14f, 0.44f}},
           Hex(0xB07848), Hex(0x603818));
      for (int k = 0; k < 3; ++k)
        Blob(c, a, 0.5f, 0.42f + 0.14f * k, 0.03f, 0.03f, kGoldLight, kGoldDark, 0.3f);
      break;
    case 2003:  // the hunter's charm
      Shape(
          c, a,
          [](float u, float v) {
            return std::abs(Len(u - 0.5f, v - 0.28f) - 0.24f) < 0.02f && v < 0.44f;
          },
          [](float, float) { return Hex(0xD0C090); });
      Poly(c, a, {{0.5f, 0.40f}, {0.66f, 0.62f}, {0.5f, 0.90f}, {0.34f, 0.62f}}, Hex(0x60E0C0),
           Hex(0x106050));
      break;
    case 2010:  // the portal scroll
      Paper(c, a, Hex(0x3080FF), true);
      break;
    case 3001:  // the ogre king's horn
      Shape(
          c, a,
          [](float u, float v) {
            // A crescent: between two circles, tapering to a point.
            const float outer = Len(u - 0.15f, v - 0.55f), inner = Len(u - 0.05f, v - 0.62f);
            return outer < 0.70f && inner > 0.62f && u > 0.2f && v < 0.95f;
          },
          [](float u, float v) {
            return Mix(Hex(0xF0E6C8), Hex(0x806040), std::clamp(v * 0.8f + u * 0.2f, 0.f, 1.f));
          });
      break;
    case 4001:  // a torch
      Rect(c, a, 0.40f, 0.38f, 0.60f, 0.94f, Hex(0x906030), Hex(0x402010));
      Rect(c, a, 0.34f, 0.34f, 0.66f, 0.42f, Hex(0x505050), Hex(0x202020));
      Blob(c, a, 0.5f, 0.22f, 0.24f, 0.16f, Hex(0xFFF080), Hex(0xFF6010), 0.0f);
      Blob(c, a, 0.5f, 0.26f, 0.10f, 0.08f, Hex(0xFFFFFF), Hex(0xFFE060), 0.0f);
      break;
    case 4002:  // the mine's iron key: a ring, a shank and a two-toothed bit
      Shape(
          c, a,
          [](float u, float v) {
            const bool ring = std::abs(Len(u - 0.5f, v - 0.2f) - 0.13f) < 0.045f;
            const bool shank = std::abs(u - 0.5f) < 0.045f && v > 0.32f && v < 0.92f;
            const bool teeth =
                u > 0.5f && u < 0.7f && ((v > 0.74f && v < 0.8f) || (v > 0.85f && v < 0.91f));
            return ring || shank || teeth;
          },
          [](float u, float v) {
            return Mix(Hex(0xB8C0C8), Hex(0x404850), std::clamp(v * 0.7f + u * 0.3f, 0.f, 1.f));
          });
      break;
    default:
      Blob(c, a, 0.5f, 0.5f, 0.3f, 0.3f, Hex(0xC0C0C0), Hex(0x404040));
      break;
  }
}

int IconNumber(int type) {
  return ((type - 1) % 1000 + 1000) % 1000;
}

// The four panel icon sheets: kind 1 (38 x 38, 13 a row) holds every item's small picture, as
// the main panel's quick slot shows any item from it; kinds 2-4 hold the larger pictures.
Canvas IconSheet(int kind, const std::vector<int>& types) {
  const int w = kind == 2 || kind == 3 ? 110 : 38, h = kind == 1 ? 38 : kind == 3 ? 166 : 110;
  const int per_row = kind == 2 || kind == 3 ? 4 : 13;
  int rows = 1;
  for (int t : types)
    if (kind == 1 || t / 1000 == kind) rows = std::max(rows, IconNumber(t) / per_row + 1);
  Canvas c(per_row * w, rows * h);
  // Numbers repeat across sizes (1001 and 2001 share cell 0): on the small sheet the small items
  // come first and a larger one only takes a cell that none of them uses.
  std::vector<int> order;
  for (int t : types)
    if (t / 1000 == kind) order.push_back(t);
  if (kind == 1)
    for (int t : types) {
      bool taken = false;
      for (int o : order) taken = taken || IconNumber(o) == IconNumber(t);
      if (!taken) order.push_back(t);
    }
  for (int t : order) {
    const int n = IconNumber(t);
    const float x = static_cast<float>(n % per_row * w), y = static_cast<float>(n / per_row * h);
    // Small pictures fill their cell; the large ones leave room for the cell frame.
    const float pad = kind == 1 ? 1.f : 12.f;
    PaintItem(c, {x + pad, y + pad, w - 2 * pad, h - 2 * pad}, t);
  }
  return c;
}

// Ground pictures: 75 x 60 cells, six a row, by table position (position i at cell i - 1; the
// first row of the table at the last cell), each item lying on a soft shadow.
Canvas GroundSheet(const std::vector<int>& types) {
  Canvas c(6 * 75, 8 * 60);
  for (size_t i = 0; i < types.size() && i <= 48; ++i) {
    const int cell = i == 0 ? 47 : static_cast<int>(i) - 1;
    const float x = static_cast<float>(cell % 6 * 75), y = static_cast<float>(cell / 6 * 60);
    Blob(c, {x, y, 75, 60}, 0.5f, 0.80f, 0.34f, 0.12f, Hex(0x000000, 0.45f), Hex(0x000000, 0.0f),
         0.0f);
    const int kind = types[i] / 1000;
    const float h = kind == 3 ? 50.f : kind == 1 ? 40.f : 46.f, w = kind == 4 ? 24.f : h;
    PaintItem(c, {x + (75 - w) / 2, y + 54 - h, w, h}, types[i]);
  }
  return c;
}

void Wood(Canvas& c, int x0, int y0, int x1, int y1) {
  c.Fill(
      x0, y0, x1, y1, [](float, float) { return true; },
      [&](float x, float y) {
        const float grain = 0.5f + 0.5f * std::sin(y * 0.35f + std::sin(x * 0.02f) * 3.f);
        return Mix(Hex(0x3C2414), Hex(0x5A3820), grain * 0.6f);
      });
}

void GoldFrame(Canvas& c, int x0, int y0, int x1, int y1, float width) {
  c.Fill(
      x0, y0, x1, y1,
      [&](float x, float y) {
        return x < x0 + width || x > x1 - width || y < y0 + width || y > y1 - width;
      },
      [&](float x, float y) {
        const float d = std::min(std::min(x - x0, x1 - x), std::min(y - y0, y1 - y));
        if (d < 1.0f || d > width - 1.0f) return kInk;
        return Mix(kGoldLight, kGoldDark, std::clamp((y - y0) / (y1 - y0 + 1.f), 0.f, 1.f));
      });
}

void Well(Canvas& c, int x0, int y0, int x1, int y1) {
  c.Fill(
      x0, y0, x1, y1, [](float, float) { return true; },
      [&](float x, float y) {
        const bool lit = x > x1 - 2 || y > y1 - 2, shade = x < x0 + 2 || y < y0 + 2;
        if (shade) return Hex(0x0C0804);
        if (lit) return Hex(0x806040);
        return Hex(0x1A120A, 0.92f);
      });
}

void Button(Canvas& c, int x0, int y0, int x1, int y1, bool pressed) {
  c.Fill(
      x0, y0, x1, y1, [](float, float) { return true; },
      [&](float, float y) {
        const float t = std::clamp((y - y0) / static_cast<float>(y1 - y0), 0.f, 1.f);
        return pressed ? Mix(Hex(0x6A4A18), Hex(0xC89A40), t)
                       : Mix(Hex(0xE8C060), Hex(0x805018), t);
      });
  GoldFrame(c, x0, y0, x1, y1, 2.5f);
}

void Arrow(Canvas& c, int x0, int y0, int x1, int y1, bool left) {
  const float cx = (x0 + x1) / 2.f, cy = (y0 + y1) / 2.f, s = (x1 - x0) * 0.3f;
  const std::vector<std::pair<float, float>> tri =
      left ? std::vector<std::pair<float, float>>{{cx - s, cy},
                                                  {cx + s, cy - s * 1.6f},
                                                  {cx + s, cy + s * 1.6f}}
           : std::vector<std::pair<float, float>>{
                 {cx + s, cy}, {cx - s, cy - s * 1.6f}, {cx - s, cy + s * 1.6f}};
  c.Fill(
      x0, y0, x1, y1, [&](float x, float y) { return InPolygon(tri, x, y); },
      [](float, float) { return Hex(0x2A1808); });
}

// The item panel: the bag's six-column window with its arrows, thumb track, status plate and
// arrange button; below it the pressed controls, the ornaments, the thumb and the tooltip's
// plate, at the places the panel cuts them from.
Canvas ItemPanelArt() {
  Canvas c(512, 512);
  Wood(c, 1, 1, 511, 363);
  GoldFrame(c, 1, 1, 511, 363, 6);
  // The status plate and the thumb track.
  c.Fill(
      112, 12, 392, 44, [](float, float) { return true; },
      [](float, float y) { return Mix(Hex(0x2A1A0C), Hex(0x120A04), (y - 12) / 32); });
  GoldFrame(c, 112, 12, 392, 44, 2);
  c.Fill(
      84, 46, 428, 54, [](float, float) { return true; },
      [](float, float) { return Hex(0x100804); });
  // The 6 x 5 wells of the visible cells (the screen's 235 + 56 c, 275 + 56 r).
  for (int col = 0; col < 6; ++col)
    for (int row = 0; row < 5; ++row) {
      const int x = 90 + 56 * col, y = 58 + 56 * row;
      Well(c, x, y, x + 52, y + 52);
    }
  // The scroll arrows (released), the arrange button (released).
  Button(c, 34, 78, 69, 146, false);
  Arrow(c, 34, 78, 69, 146, true);
  Button(c, 437, 78, 472, 146, false);
  Arrow(c, 437, 78, 472, 146, false);
  Button(c, 92, 338, 112, 357, false);
  for (int k = 0; k < 3; ++k)
    c.Fill(
        96, 342 + 4 * k, 108, 344 + 4 * k, [](float, float) { return true; },
        [](float, float) { return Hex(0x2A1808); });
  // Pressed versions.
  Button(c, 1, 369, 38, 439, true);
  Arrow(c, 1, 369, 38, 439, true);
  Button(c, 42, 369, 79, 439, true);
  Arrow(c, 42, 369, 79, 439, false);
  Button(c, 1, 442, 24, 464, true);
  // Ornaments: gold knots on either side.
  for (int k = 0; k < 2; ++k) {
    const float cx = 114.f + 55 * k, cy = 393;
    c.Fill(
        89 + 55 * k, 371, 141 + 55 * k, 416,
        [&](float x, float y) {
          return std::abs(Len(x - cx, y - cy) - 16) < 5 || Len(x - cx, y - cy) < 6;
        },
        [&](float, float y) { return Mix(kGoldLight, kGoldDark, (y - 371) / 45); });
  }
  // The thumb.
  Button(c, 90, 419, 106, 433, false);
  // The tooltip plate.
  c.Fill(
      202, 372, 342, 402, [](float, float) { return true; },
      [](float, float y) {
        return Mix(Hex(0x201408, 0.92f), Hex(0x0A0602, 0.92f), (y - 372) / 30);
      });
  GoldFrame(c, 202, 372, 342, 402, 1.5f);
  return c;
}

// The shop: shelves with twelve places for wares and the title plate (left), the keeper's
// corner with the buy and close buttons (right), and their pressed faces.
Canvas ShopArt() {
  Canvas c(512, 512);
  Wood(c, 1, 1, 361, 231);
  GoldFrame(c, 1, 1, 361, 231, 5);
  c.Fill(
      46, 15, 360, 60, [](float, float) { return true; },
      [](float, float y) { return Mix(Hex(0xE8D8B0), Hex(0xB09870), (y - 15) / 45); });
  GoldFrame(c, 46, 15, 360, 60, 2);
  for (int i = 0; i < 12; ++i) {
    const int x = 23 + 56 * (i % 6), y = 80 + 54 * (i / 6);
    Well(c, x, y, x + 48, y + 48);
  }
  // A shelf board under each row.
  for (int r = 0; r < 2; ++r)
    c.Fill(
        14, 129 + 54 * r, 350, 134 + 54 * r, [](float, float) { return true; },
        [](float, float) { return Hex(0x2A180A); });
  // The keeper's corner: a warm back wall, the counter, the buttons.
  c.Fill(
      1, 234, 183, 464, [](float, float) { return true; },
      [](float, float y) { return Mix(Hex(0x6A4428), Hex(0x3A2414), (y - 234) / 230); });
  GoldFrame(c, 1, 234, 183, 464, 5);
  Wood(c, 8, 360, 176, 372);
  Button(c, 19, 374, 79, 422, false);
  c.Fill(
      30, 386, 68, 410, [](float x, float y) { return Len((x - 49) / 18, (y - 398) / 11) < 1; },
      [](float, float) { return Hex(0xFFE070); });
  Button(c, 81, 408, 118, 446, false);
  for (int k = 0; k < 2; ++k)
    c.Fill(
        86, 413, 113, 441,
        [&](float x, float y) {
          return k == 0 ? DistanceToSegment(x, y, 90, 417, 109, 437) < 2.5f
                        : DistanceToSegment(x, y, 109, 417, 90, 437) < 2.5f;
        },
        [](float, float) { return Hex(0x2A1808); });
  Button(c, 366, 1, 428, 50, true);
  Button(c, 431, 1, 470, 40, true);
  return c;
}

}  // namespace

std::vector<PanelPicture> DrawItemArt(const std::vector<int>& types) {
  std::vector<PanelPicture> out;
  auto add = [&](const char* name, const Canvas& c, bool sixteen) {
    out.push_back({name, c.Width(), c.Height(), c.Argb(), sixteen});
  };
  add("Itemicon11.tga", IconSheet(1, types), false);
  add("Itemicon22.tga", IconSheet(2, types), true);
  add("Itemicon23.tga", IconSheet(3, types), true);
  add("Itemicon12.tga", IconSheet(4, types), true);
  add("SItem.tga", GroundSheet(types), false);
  add("ItemPanel.tga", ItemPanelArt(), false);
  add("Shop.tga", ShopArt(), true);
  return out;
}

}  // namespace demo
