#include "art/CursorSheet.h"

#include <algorithm>
#include <cmath>

namespace demo {
namespace {

constexpr float kPi = 3.14159265f;
const Rgba kOutline = Hex(0x2A1806);
const Rgba kGoldLight = Hex(0xFFF1B0);
const Rgba kGold = Hex(0xE8B440);
const Rgba kGoldDark = Hex(0x9A6312);

using Poly = std::vector<std::pair<float, float>>;

Poly Offset(const Poly& p, float ox, float oy, float scale = 1) {
  Poly out;
  for (auto [x, y] : p) out.emplace_back(ox + x * scale, oy + y * scale);
  return out;
}

// A polygon with a dark outline of the given width and a vertical gold gradient.
void GoldShape(Canvas& c, const Poly& p, float outline, Rgba top = kGoldLight,
               Rgba bottom = kGoldDark) {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (auto [x, y] : p) {
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
  }
  auto near_edge = [&](float x, float y) {
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
      if (DistanceToSegment(x, y, p[j].first, p[j].second, p[i].first, p[i].second) < outline)
        return true;
    return false;
  };
  const int bx0 = static_cast<int>(x0 - outline - 1), by0 = static_cast<int>(y0 - outline - 1);
  const int bx1 = static_cast<int>(x1 + outline + 2), by1 = static_cast<int>(y1 + outline + 2);
  c.Fill(
      bx0, by0, bx1, by1, [&](float x, float y) { return InPolygon(p, x, y) || near_edge(x, y); },
      [&](float, float) { return kOutline; });
  c.Fill(
      bx0, by0, bx1, by1, [&](float x, float y) { return InPolygon(p, x, y) && !near_edge(x, y); },
      [&](float, float y) {
        return Mix(top, bottom, std::clamp((y - y0) / (y1 - y0 + 1e-3f), 0.0f, 1.0f));
      });
}

// The pointer: tip at the cell's top-left, where the hot spot is.
Poly Arrow() {
  return {{1.5f, 1.5f}, {1.5f, 27}, {8, 21}, {12.5f, 31}, {17, 29}, {12.5f, 19.5f}, {21, 19.5f}};
}

void Sparkle(Canvas& c, float cx, float cy, float r, float turn, float alpha) {
  const Rgba glow = Hex(0xFFFBE0, alpha);
  c.Fill(
      static_cast<int>(cx - r - 2), static_cast<int>(cy - r - 2), static_cast<int>(cx + r + 3),
      static_cast<int>(cy + r + 3),
      [&](float x, float y) {
        const float dx = x - cx, dy = y - cy;
        const float ang = std::atan2(dy, dx) + turn;
        const float d = std::sqrt(dx * dx + dy * dy);
        // Four long rays and a soft core.
        const float ray = r * (0.25f + 0.75f * std::pow(std::fabs(std::cos(2 * ang)), 12.0f));
        return d < ray;
      },
      [&](float, float) { return glow; });
}

void Ring(Canvas& c, float cx, float cy, float r, float width, float highlight) {
  c.Fill(
      static_cast<int>(cx - r - width), static_cast<int>(cy - r - width),
      static_cast<int>(cx + r + width + 1), static_cast<int>(cy + r + width + 1),
      [&](float x, float y) {
        const float d = std::hypot(x - cx, y - cy);
        return std::fabs(d - r) < width;
      },
      [&](float x, float y) {
        const float ang = std::atan2(y - cy, x - cx);
        const float t = 0.5f + 0.5f * std::cos(ang - highlight);
        return Mix(kGoldDark, kGoldLight, t * t);
      });
}

void Frame(Canvas& c, int x0, int y0, int x1, int y1) {
  // A gold frame three pixels wide with dark edges, hollow inside.
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const int d = std::min({x - x0, y - y0, x1 - 1 - x, y1 - 1 - y});
      if (d == 0 || d == 4)
        c.Set(x, y, kOutline);
      else if (d < 4)
        c.Set(x, y, d == 1 ? kGoldLight : d == 2 ? kGold : kGoldDark);
    }
  // Corner studs.
  for (const auto& stud :
       {std::pair{x0 + 5, y0 + 5}, {x1 - 6, y0 + 5}, {x0 + 5, y1 - 6}, {x1 - 6, y1 - 6}}) {
    const float cx = static_cast<float>(stud.first), cy = static_cast<float>(stud.second);
    c.Fill(
        stud.first - 4, stud.second - 4, stud.first + 5, stud.second + 5,
        [&](float x, float y) { return std::hypot(x - cx - 0.5f, y - cy - 0.5f) < 3.5f; },
        [&](float x, float y) {
          return Mix(kGoldLight, kGoldDark, std::clamp((x + y - cx - cy + 4) / 8, 0.0f, 1.0f));
        });
  }
}

}  // namespace

Canvas DrawCursorSheet() {
  Canvas c(576, 512);

  // Row 0: the pointer, then its hover animation: a glint that blooms at the tip and fades.
  for (int k = 0; k < 9; ++k) {
    const float ox = 48.0f * k;
    GoldShape(c, Offset(Arrow(), ox, 0), 1.3f);
    if (k > 0) {
      const float phase = std::sin(kPi * k / 9.0f);
      Sparkle(c, ox + 6, 6, 3 + 7 * phase, k * 0.35f, 0.55f + 0.45f * phase);
    }
  }

  // Row 48: the shop's selection ring, its highlight turning.
  for (int k = 0; k < 10; ++k) Ring(c, 48.0f * k + 24, 72, 19, 2.2f, k * 2 * kPi / 10);

  // (0, 96): solid white, stretched and tinted for boxes and bars.
  for (int y = 96; y < 144; ++y)
    for (int x = 0; x < 48; ++x) c.Set(x, y, Hex(0xFFFFFF));

  // (48, 96): the editor's pointer, a pen nib with its point at the hot spot.
  GoldShape(c, {{49.5f, 97.5f}, {60, 104}, {80, 124}, {74, 130}, {54, 110}}, 1.2f, Hex(0xD8E8FF),
            Hex(0x5070A0));
  c.Fill(
      48, 96, 62, 110, [](float x, float y) { return (x - 48) + (y - 96) < 7; },
      [](float, float) { return kOutline; });

  // Row 144, centred: the pick-up animation, a gem with sparks circling it.
  for (int k = 0; k < 10; ++k) {
    const float cx = 48.0f * k + 24, cy = 168;
    GoldShape(c, {{cx, cy - 9}, {cx + 7, cy}, {cx, cy + 9}, {cx - 7, cy}}, 1.0f, Hex(0xC8F4FF),
              Hex(0x2878C8));
    for (int s = 0; s < 4; ++s) {
      const float a = (k / 10.0f + s / 4.0f) * 2 * kPi;
      Sparkle(c, cx + 15 * std::cos(a), cy + 15 * std::sin(a), 3.5f + 1.5f * std::sin(a * 2), a,
              0.9f);
    }
  }
  // (480, 144): talking, a speech bubble; (528, 144): attacking, a sword.
  GoldShape(c,
            {{486, 152},
             {518, 152},
             {522, 156},
             {522, 174},
             {518, 178},
             {500, 178},
             {492, 186},
             {494, 178},
             {486, 178},
             {482, 174},
             {482, 156}},
            1.2f, Hex(0xFFFFFF), Hex(0xC8C0B0));
  for (int d = 0; d < 3; ++d)
    c.Fill(
        491 + 9 * d, 163, 496 + 9 * d, 168,
        [&](float x, float y) { return std::hypot(x - 493.5f - 9 * d, y - 165.5f) < 2.2f; },
        [](float, float) { return kOutline; });
  GoldShape(c, {{533, 186}, {536, 189}, {566, 159}, {568, 150}, {559, 152}, {529, 182}}, 1.0f,
            Hex(0xF4F8FF), Hex(0x8090A8));
  GoldShape(c, {{529, 176}, {542, 189}, {539, 192}, {526, 179}}, 1.0f);

  // The notice bar (1, 277)–(336, 333): a dark lacquered plank with a gold rim.
  c.Fill(
      1, 277, 336, 333,
      [](float x, float y) {
        const float r = 10;
        const float cx = std::clamp(x, 1 + r, 336 - r), cy = std::clamp(y, 277 + r, 333 - r);
        return std::hypot(x - cx, y - cy) < r;
      },
      [](float x, float y) {
        const float edge = std::min({x - 1, y - 277, 336 - x, 333 - y});
        if (edge < 1.5f) return kOutline;
        if (edge < 4) return Mix(kGoldLight, kGoldDark, (y - 277) / 56);
        return Mix(Hex(0x4A2C14), Hex(0x1E1008), (y - 277) / 56);
      });

  // Frames around the icons of items that cover several cells.
  Frame(c, 0, 402, 109, 511);
  Frame(c, 111, 346, 220, 511);
  Frame(c, 222, 402, 275, 511);
  return c;
}

}  // namespace demo
