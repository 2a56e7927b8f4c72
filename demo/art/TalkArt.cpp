#include "art/TalkArt.h"

#include <algorithm>
#include <cmath>

namespace demo {
namespace {

const Rgba kInk = Hex(0x3A2210);
const Rgba kParchLight = Hex(0xFBF1D4);
const Rgba kParchDark = Hex(0xE6CF98);
const Rgba kWood = Hex(0x5B3517);
const Rgba kWoodLight = Hex(0x8C5A2B);
const Rgba kGold = Hex(0xD9A441);
const Rgba kPage = Hex(0x2B2219);
const Rgba kPageEdge = Hex(0x463726);

float RoundRectDistance(float x, float y, float x0, float y0, float x1, float y1, float r) {
  const float cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
  return std::hypot(x - cx, y - cy) - r;
}

// A rounded box: an outline of `edge` in `border`, inside a vertical gradient.
void Box(Canvas& c, float x0, float y0, float x1, float y1, float r, float edge, Rgba border,
         Rgba top, Rgba bottom) {
  const int bx0 = static_cast<int>(x0), by0 = static_cast<int>(y0);
  const int bx1 = static_cast<int>(std::ceil(x1)), by1 = static_cast<int>(std::ceil(y1));
  c.Fill(
      bx0, by0, bx1, by1,
      [&](float x, float y) { return RoundRectDistance(x, y, x0, y0, x1, y1, r) <= 0; },
      [&](float, float) { return border; });
  c.Fill(
      bx0, by0, bx1, by1,
      [&](float x, float y) { return RoundRectDistance(x, y, x0, y0, x1, y1, r) <= -edge; },
      [&](float, float y) { return Mix(top, bottom, std::clamp((y - y0) / (y1 - y0), 0.f, 1.f)); });
}

void Triangle(Canvas& c, std::vector<std::pair<float, float>> p, Rgba colour) {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (auto [x, y] : p) {
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  }
  c.Fill(
      static_cast<int>(x0) - 1, static_cast<int>(y0) - 1, static_cast<int>(x1) + 2,
      static_cast<int>(y1) + 2, [&](float x, float y) { return InPolygon(p, x, y); },
      [&](float, float) { return colour; });
}

// A talk bubble in the box (x, y, w, h): the body and, under its centre, the pointer.
void Bubble(Canvas& c, float x, float y, float w, float h) {
  const float body = h - 16, mid = x + w / 2;
  Triangle(c, {{mid - 14, y + body - 6}, {mid + 14, y + body - 6}, {mid, y + h - 1}}, kInk);
  Box(c, x + 1, y + 1, x + w - 1, y + body, 12, 2.5f, kInk, kParchLight, kParchDark);
  Triangle(c, {{mid - 10, y + body - 8}, {mid + 10, y + body - 8}, {mid, y + h - 5}}, kParchDark);
  // The name's ribbon and a rule under it.
  Box(c, x + 10, y + 4, x + 140, y + 25, 6, 1.5f, kWoodLight, Hex(0xF3DDA8), Hex(0xE2C27E));
  c.Fill(
      static_cast<int>(x + 12), static_cast<int>(y + 26), static_cast<int>(x + w - 12),
      static_cast<int>(y + 27), [](float, float) { return true; },
      [&](float, float) { return Hex(0xB48A4A, 0.8f); });
}

void Arrow(Canvas& c, float x, float y, bool up, bool pressed) {
  Box(c, x, y, x + 11, y + 12, 2, 1, kWoodLight, pressed ? Hex(0xB07A2E) : kGold,
      pressed ? Hex(0x6B4416) : Hex(0x9A6312));
  const float t = up ? y + 3 : y + 9, b = up ? y + 9 : y + 3;
  Triangle(c, {{x + 2.5f, b}, {x + 8.5f, b}, {x + 5.5f, t}}, pressed ? kParchDark : kInk);
}

void CloseButton(Canvas& c, float x, float y, bool lit) {
  Box(c, x + 1, y + 1, x + 39, y + 37, 17, 2.5f, kWood, lit ? Hex(0xFFE27A) : kGold,
      lit ? Hex(0xE08A20) : Hex(0x8A5A14));
  const Rgba cross = lit ? Hex(0x7A0A0A) : kInk;
  for (int k = 0; k < 2; ++k) {
    const float s = k ? -1.f : 1.f;
    c.Fill(
        static_cast<int>(x + 8), static_cast<int>(y + 7), static_cast<int>(x + 32),
        static_cast<int>(y + 31),
        [&](float px, float py) {
          return DistanceToSegment(px, py, x + 20 - 7 * s, y + 12, x + 20 + 7 * s, y + 26) < 2.2f;
        },
        [&](float, float) { return cross; });
  }
}

}  // namespace

Canvas DrawTalkSheet() {
  Canvas c(512, 512);
  // The talk window, large (196, 244)-(402, 378) and small (196, 381)-(402, 477).
  Bubble(c, 196, 244, 206, 134);
  Bubble(c, 196, 381, 206, 96);
  // The scroll window's left piece (1, 1)-(400, 238): a framed dark page, drawn at (133, 157).
  Box(c, 1, 1, 400, 238, 10, 4, kWood, kWoodLight, kWood);
  Box(c, 8, 8, 393, 231, 8, 2, kGold, kPageEdge, kPage);
  // The name plate at (72, 48) of the piece, the text area (63, 75)-(377, 167).
  Box(c, 66, 44, 170, 71, 5, 1.5f, kGold, Hex(0x5A3A1A), Hex(0x3A2410));
  Box(c, 58, 72, 380, 172, 4, 1, Hex(0x6B5535), Hex(0x342A1F), Hex(0x2A2119));
  // The scroll bar: the arrows at (365, 45) and (365, 163), the track between.
  Box(c, 366, 58, 379, 162, 3, 1, Hex(0x6B5535), Hex(0x1E1812), Hex(0x2A2119));
  Arrow(c, 365, 45, true, false);
  Arrow(c, 365, 163, false, false);
  // The right piece (1, 242)-(145, 479): the portrait's frame and the close button.
  Box(c, 1, 242, 145, 479, 10, 4, kWood, kWoodLight, kWood);
  Box(c, 10, 252, 136, 418, 8, 2, kGold, Hex(0x4A5A6A), Hex(0x27303A));
  CloseButton(c, 39, 242 + 179, false);
  // The pieces drawn over the window: thumb, pressed arrows, lit close button.
  Box(c, 149, 284, 162, 299, 3, 1, kWood, Hex(0xFFE9A0), kGold);
  Arrow(c, 150, 304, true, true);
  Arrow(c, 150, 322, false, true);
  CloseButton(c, 149, 242, true);
  return c;
}

}  // namespace demo
