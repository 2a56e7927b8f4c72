/*
 * Paints the panel pictures onto Canvas objects and packs each one into a PanelPicture with a file
 * name and a sixteen-bit flag. The helpers Disc, Ring, Box and Frame each hand Canvas::Fill a
 * bounding box, an inside test and a colour function of the pixel position. The sheet builders
 * (MainSheet, Orb, QuestArt, OptionArt, CellOverlay) call these helpers in sequence, so the call
 * order decides which shape lies on top. DrawPanelArt is the only exported function and returns
 * seven pictures in a fixed order.
 */
#include "art/PanelArt.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "art/Canvas.h"

namespace demo {
namespace {

constexpr float kPi = 3.14159265f;
// Shared palette: kOutline is the dark edge colour used by Ring, Frame, Orb and the buttons, and
// the two golds are the ends of every bevel gradient.
const Rgba kOutline = Hex(0x1E1206);
const Rgba kGoldLight = Hex(0xFFE9A8);
const Rgba kGoldDark = Hex(0x7A4C10);
const Rgba kStone = Hex(0x3A3328);
const Rgba kStoneDark = Hex(0x1C1812);

using Poly = std::vector<std::pair<float, float>>;

// Euclidean length, used throughout as the distance of a pixel from a centre.
float Len(float x, float y) {
  return std::sqrt(x * x + y * y);
}

// The box is padded by 1 before and 2 after the radius so the float-to-int truncation cannot clip
// the rim; for cx = 71 and r = 60 the box runs from 10 to 133.
void Disc(Canvas& c, float cx, float cy, float r, const std::function<Rgba(float, float)>& shade) {
  c.Fill(
      static_cast<int>(cx - r - 1), static_cast<int>(cy - r - 1), static_cast<int>(cx + r + 2),
      static_cast<int>(cy + r + 2), [&](float x, float y) { return Len(x - cx, y - cy) <= r; },
      shade);
}

// Annulus between radii r0 and r1: pixels within 1.2 of either edge take the outline colour, and
// the rest get a gold bevel.
void Ring(Canvas& c, float cx, float cy, float r0, float r1) {
  c.Fill(
      static_cast<int>(cx - r1 - 1), static_cast<int>(cy - r1 - 1), static_cast<int>(cx + r1 + 2),
      static_cast<int>(cy + r1 + 2),
      [&](float x, float y) {
        const float d = Len(x - cx, y - cy);
        return d >= r0 && d <= r1;
      },
      [&](float x, float y) {
        const float d = Len(x - cx, y - cy);
        const float edge = std::min(d - r0, r1 - d);
        if (edge < 1.2f) return kOutline;
        // Bevelled gold: light towards the upper left.
        const float light = 0.5f - 0.5f * ((x - cx) + (y - cy)) / (d * 1.414f + 1e-3f);
        // Light weighs 0.8 and depth into the band weighs 0.4, clamped to 0..1; for the 58..67
        // rings, a pixel 4.5 from both edges adds 4.5 / 9 · 0.4 = 0.2.
        return Mix(kGoldDark, kGoldLight,
                   std::clamp(light * 0.8f + edge / (r1 - r0) * 0.4f, 0.f, 1.f));
      });
}

// Fills the whole box with a vertical gradient, from `top` at y0 to `bottom` at y1.
void Box(Canvas& c, int x0, int y0, int x1, int y1, Rgba top, Rgba bottom) {
  c.Fill(
      x0, y0, x1, y1, [](float, float) { return true; },
      [&](float, float y) {
        return Mix(top, bottom, std::clamp((y - y0) / static_cast<float>(y1 - y0), 0.f, 1.f));
      });
}

// Paints only the border band, `width` pixels deep. d is the distance to the nearest side, so with
// width 3 only pixels at d between 1 and 2 are gold and the rest of the band is outline.
void Frame(Canvas& c, int x0, int y0, int x1, int y1, float width) {
  c.Fill(
      x0, y0, x1, y1,
      [&](float x, float y) {
        return x < x0 + width || x > x1 - width || y < y0 + width || y > y1 - width;
      },
      [&](float x, float y) {
        const float d = std::min(std::min(x - x0, x1 - x), std::min(y - y0, y1 - y));
        if (d < 1.0f || d > width - 1.0f) return kOutline;
        return Mix(kGoldLight, kGoldDark, std::clamp((y - y0) / (y1 - y0 + 1.f), 0.f, 1.f));
      });
}

// A liquid sphere in a 142 x 142 picture: deep colour, a bright rim of light and a highlight.
Canvas Orb(Rgba deep, Rgba bright) {
  // The orb has radius 60 in a 142-pixel canvas, which leaves an 11-pixel margin on every side.
  Canvas c(142, 142);
  const float cx = 71, cy = 71, r = 60;
  Disc(c, cx, cy, r, [&](float x, float y) {
    const float d = Len(x - cx, y - cy) / r;
    const float wave = 0.06f * std::sin((x + y) * 0.15f);
    // The blend parameter is 0 for bright and 1 for deep. d² darkens towards the rim, the y term
    // darkens the lower half, and the sine adds a ripple of ±0.06.
    Rgba col = Mix(bright, deep, std::clamp(d * d + (y - cy) / r * 0.35f + wave, 0.f, 1.f));
    const float hx = x - (cx - 22), hy = y - (cy - 26);
    // The elliptic highlight sits 22 left and 26 above the centre. The scales 0.9 and 1.4 make it
    // fade out about 22 pixels across and about 14 pixels up or down, and it blends up to 70%
    // white.
    const float h = std::max(0.f, 1.f - Len(hx * 0.9f, hy * 1.4f) / 20.f);
    col = Mix(col, Hex(0xFFFFFF), h * 0.7f);
    // The outer 4% of the radius (beyond 57.6 pixels) is pulled 60% towards the outline colour to
    // form a dark rim.
    if (d > 0.96f) col = Mix(col, kOutline, 0.6f);
    return col;
  });
  return c;
}

Canvas MainSheet() {
  Canvas c(512, 492);
  // Button cells: unlit faces (row at y = 2) and lit faces (row at y = 47).
  auto button = [&](int x, int y, Rgba glow, int glyph, bool lit) {
    // Each button occupies a 44 x 43 cell, and its disc of radius 20.5 is centred in that cell.
    const float cx = x + 22.f, cy = y + 21.5f;
    Disc(c, cx, cy, 20.5f, [&](float px, float py) {
      const float d = Len(px - cx, py - cy) / 20.5f;
      // The outer 12% of the radius forms the button's outline ring.
      if (d > 0.88f) return kOutline;
      // Lit faces go from white at the centre to the full glow colour at d ≈ 0.83. Unlit faces
      // blend the glow with stone and then darken towards the rim.
      const Rgba face = lit ? Mix(Hex(0xFFFFFF), glow, std::clamp(d * 1.2f, 0.f, 1.f))
                            : Mix(Mix(glow, kStone, 0.35f), kStoneDark, d);
      return face;
    });
    // A simple glyph: 1 book, 2 scroll, 3 boots, 5 bag, 6 gear.
    const Rgba ink = lit ? Hex(0x3A1A00) : kGoldLight;
    // Every stroke tests the whole 44 x 43 cell against its distance to the segment, with
    // coordinates relative to the cell. w is a half-width, so a stroke is about 2w thick.
    auto line = [&](float ax, float ay, float bx, float by, float w) {
      c.Fill(
          x, y, x + 44, y + 43,
          [&](float px, float py) {
            return DistanceToSegment(px, py, x + ax, y + ay, x + bx, y + by) < w;
          },
          [&](float, float) { return ink; });
    };
    // Glyph numbers without a case, including 4, draw only the face.
    switch (glyph) {
      case 1:
        line(12, 14, 22, 17, 1.3f), line(22, 17, 32, 14, 1.3f), line(12, 14, 12, 29, 1.3f);
        line(32, 14, 32, 29, 1.3f), line(12, 29, 22, 32, 1.3f), line(22, 32, 32, 29, 1.3f);
        line(22, 17, 22, 32, 1.3f);
        break;
      case 2:
        line(14, 13, 30, 13, 1.5f), line(14, 30, 30, 30, 1.5f), line(16, 13, 16, 30, 1.2f);
        line(28, 13, 28, 30, 1.2f), line(19, 19, 25, 19, 0.9f), line(19, 24, 25, 24, 0.9f);
        break;
      case 3:
        line(17, 11, 17, 27, 2.2f), line(17, 27, 30, 29, 2.4f), line(13, 32, 31, 32, 1.2f);
        break;
      case 5:
        line(14, 18, 30, 18, 1.4f), line(14, 18, 12, 32, 1.4f), line(30, 18, 32, 32, 1.4f);
        line(12, 32, 32, 32, 1.4f), line(17, 18, 19, 12, 1.2f), line(27, 18, 25, 12, 1.2f);
        break;
      case 6:
        // Gear: eight spokes at 45° steps, running from radius 6 to radius 11 around the cell
        // centre.
        for (int k = 0; k < 8; ++k) {
          const float a = k * kPi / 4;
          line(22 + std::cos(a) * 6, 21.5f + std::sin(a) * 6, 22 + std::cos(a) * 11,
               21.5f + std::sin(a) * 11, 1.8f);
        }
        break;
      default:
        break;
    }
  };
  const Rgba red = Hex(0xFF5030), blue = Hex(0x40A0FF), green = Hex(0x60E070), gold = Hex(0xFFD040),
             violet = Hex(0xC080FF);
  // Cells lie on a 46-pixel grid (x = 2, 48, 94, 140, 186) in the two rows at y = 2 and y = 47.
  button(2, 2, gold, 1, true);
  button(2, 47, Hex(0xFFF2B0), 1, true);
  button(94, 2, green, 2, true);
  button(94, 47, Hex(0xC8FFC8), 2, true);
  button(48, 47, Hex(0xFFA040), 3, true);
  button(186, 2, violet, 5, true);
  button(140, 2, blue, 6, true);
  // Orb frames: gold rings round the 142-pixel orbs (drawn 4 pixels lower and inside).
  Ring(c, 232 + 71, 5 + 67, 58, 67);
  Ring(c, 372 + 68, 5 + 67, 58, 67);
  // The side pieces, 244 x 160, transparent where the orb and the world show through.
  auto side = [&](int ox, bool mirrored) {
    // Mirrors within the 244-pixel piece: x becomes ox + 243 - x, so arc point x = 1 on the right
    // piece lands at 254 + 242 = 496.
    auto X = [&](float x) { return mirrored ? ox + (243 - x) : ox + x; };
    Poly arc = {{1, 20}, {70, 34}, {124, 88}, {140, 159}, {116, 159}, {101, 97}, {58, 56}, {1, 42}};
    Poly p;
    // Moves the outline down into the side-piece row; arc y values 20..159 become 169..308, which
    // is inside the fixed Fill rows 149..309.
    for (auto [x, y] : arc) p.emplace_back(X(x), 149 + y);
    // Only the horizontal extent is measured, because the vertical bounds of the Fill are fixed.
    float x0 = 1e9f, x1 = -1e9f;
    for (auto [x, y] : p) x0 = std::min(x0, x), x1 = std::max(x1, x);
    c.Fill(
        static_cast<int>(x0) - 2, 149, static_cast<int>(x1) + 3, 309,
        [&](float x, float y) { return InPolygon(p, x, y); },
        [&](float x, float y) {
          float d = 1e9f;
          // j trails i by one vertex, so the loop also visits the closing edge from the last
          // vertex back to the first.
          for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
            d = std::min(d,
                         DistanceToSegment(x, y, p[j].first, p[j].second, p[i].first, p[i].second));
          // Inside the outline, half the shade comes from depth into the shape (full at 9 pixels)
          // and half from height within the 160-pixel piece.
          if (d < 1.3f) return kOutline;
          return Mix(kGoldLight, kGoldDark,
                     std::clamp(d / 9.f, 0.f, 1.f) * 0.5f +
                         std::clamp((y - 149) / 160.f, 0.f, 1.f) * 0.5f);
        });
    // Skill slot frame (145..217 on the left, 582..655 on the right, from y 520).
    const int sx = mirrored ? ox + (582 - 557) : ox + 144, sy = 149 + 80;
    // A dark panel at 85% opacity, inset 3 pixels; the 4-pixel Frame drawn next overlaps its outer
    // pixel.
    Box(c, sx + 3, sy + 3, sx + 70, sy + 72, Hex(0x241C14, 0.85f), Hex(0x0C0A08, 0.85f));
    Frame(c, sx, sy, sx + 73, sy + 75, 4);
  };
  side(0, false);
  side(254, true);
  // Unlit button faces on the side pieces, where the lit cells go.
  auto face = [&](int x, int y, Rgba glow, int glyph) { button(x, y, glow, glyph, false); };
  face(8, 149 + 56, gold, 1);            // button 1 at (8, 496)
  face(4, 149 + 109, green, 2);          // button 2 at (4, 549)
  face(55, 149 + 100, red, 3);           // run at (55, 540)
  face(254 + 187, 149 + 57, violet, 5);  // button 5 at (744, 497)
  face(254 + 194, 149 + 109, blue, 6);   // button 6 at (751, 549)
  // The bottom bar under the experience line.
  Box(c, 0, 321, 313, 344, Hex(0x4A3A22), Hex(0x1A140C));
  Frame(c, 0, 321, 313, 344, 3);
  // The experience fill.
  c.Fill(
      2, 480, 324, 490, [](float, float) { return true; },
      [](float, float y) {
        return Mix(Hex(0xFFF0A0), Hex(0xB07010), std::clamp((y - 480) / 10.f, 0.f, 1.f));
      });
  return c;
}

Canvas QuestArt() {
  // Rows 0..443 hold the panel, and the strip below holds the thumb and the pressed arrows.
  Canvas c(444, 484);
  // Parchment with a dark wooden frame.
  c.Fill(
      0, 0, 444, 444, [](float, float) { return true; },
      [](float x, float y) {
        // The summed sines stay within ±0.07; scaled by 4 around 0.5, they keep the wood blend
        // between 0.22 and 0.78.
        const float n =
            0.04f * std::sin(x * 0.11f) * std::cos(y * 0.07f) + 0.03f * std::sin((x + y) * 0.31f);
        return Mix(Hex(0x3E2A14), Hex(0x241608), std::clamp(0.5f + n * 4, 0.f, 1.f));
      });
  c.Fill(
      40, 50, 404, 420, [](float, float) { return true; },
      [](float x, float y) {
        const float n = 0.05f * std::sin(x * 0.05f + y * 0.02f) + 0.03f * std::sin(y * 0.21f);
        // Depth into the inner field (40..404 by 50..420): within 12 pixels of its border the
        // parchment fades towards the darker colour.
        const float edge = std::min(std::min(x - 40, 404 - x), std::min(y - 50, 420 - y));
        return Mix(Hex(0x2A2014), Hex(0x45361F), std::clamp(edge / 12.f, 0.f, 1.f) * (0.9f + n));
      });
  Frame(c, 0, 0, 444, 444, 7);
  Frame(c, 38, 48, 406, 422, 3);
  // Title plate.
  Box(c, 140, 12, 304, 38, Hex(0x6A4A20), Hex(0x3A2610));
  Frame(c, 140, 12, 304, 38, 3);
  // Scroll track and the two arrow buttons in their resting look.
  Box(c, 361, 86, 373, 376, Hex(0x1A120A), Hex(0x120C06));
  Frame(c, 359, 84, 375, 378, 2);
  auto arrow = [&](int x, int y, bool up, Rgba col) {
    // Triangles in a 12 x 13 cell: the up arrow has its apex at (x+6, y+2) and the down arrow has
    // its apex at (x+6, y+10).
    Poly p = up ? Poly{{x + 6.f, y + 2.f}, {x + 11.f, y + 10.f}, {x + 1.f, y + 10.f}}
                : Poly{{x + 1.f, y + 2.f}, {x + 11.f, y + 2.f}, {x + 6.f, y + 10.f}};
    c.Fill(
        x, y, x + 12, y + 13, [&](float px, float py) { return InPolygon(p, px, py); },
        [&](float, float) { return col; });
  };
  // Resting arrow buttons sit just above (71..86) and just below (377..392) the track, which spans
  // 86..376.
  Box(c, 359, 71, 374, 86, Hex(0x5A4020), Hex(0x2A1C0C));
  arrow(361, 73, true, kGoldLight);
  Box(c, 359, 377, 374, 392, Hex(0x5A4020), Hex(0x2A1C0C));
  arrow(361, 379, false, kGoldLight);
  // Thumb (3, 449)-(16, 464) and the pressed arrows.
  Box(c, 3, 449, 16, 464, kGoldLight, kGoldDark);
  Frame(c, 3, 449, 16, 464, 1.5f);
  Box(c, 24, 451, 35, 463, Hex(0x201408), Hex(0x402810));
  arrow(24, 451, true, Hex(0xFFFFFF));
  Box(c, 24, 469, 35, 481, Hex(0x201408), Hex(0x402810));
  arrow(24, 469, false, Hex(0xFFFFFF));
  return c;
}

Canvas OptionArt() {
  // The panel takes the top 186 rows; rows 186..241 hold the bar fill and the pressed button.
  Canvas c(334, 242);
  c.Fill(
      0, 0, 334, 186, [](float, float) { return true; },
      [](float x, float y) {
        const float n = 0.03f * std::sin(x * 0.09f + y * 0.05f);
        // A vertical fall from light to dark, with a ±0.03 sine ripple.
        return Mix(Hex(0x34281A), Hex(0x16100A), std::clamp(y / 186.f + n, 0.f, 1.f));
      });
  Frame(c, 0, 0, 334, 186, 6);
  // The two bar troughs under the fills at (52, 63) and (52, 117).
  for (int y : {63, 117}) {
    // Each trough is 9 rows deep around its bar's y, with a frame one pixel outside it.
    Box(c, 50, y - 2, 278, y + 7, Hex(0x0A0806), Hex(0x1A140C));
    Frame(c, 49, y - 3, 279, y + 8, 1.5f);
  }
  // The title button at rest, (86, 142)-(247, 172).
  Box(c, 86, 142, 247, 172, Hex(0x7A5A2A), Hex(0x3A2812));
  Frame(c, 86, 142, 247, 172, 3);
  // The bar fill (8, 195)-(232, 200) and the pressed button (8, 210)-(169, 240).
  c.Fill(
      8, 195, 232, 200, [](float, float) { return true; },
      [](float x, float) { return Mix(Hex(0x40FF80), Hex(0xFFE040), (x - 8) / 224); });
  Box(c, 8, 210, 169, 240, Hex(0x2A1C0C), Hex(0x5A4020));
  Frame(c, 8, 210, 169, 240, 3);
  return c;
}

Canvas CellOverlay() {
  // The map editor's cell overlay: a 4 x 4 sheet of 32-pixel cells. Cells (0,0), (1,0), (0,1)
  // and (1,1) show the four kinds of ground as a tint with its number; (2,0) is an empty cell,
  // only a faint frame so the floor stays visible; (3,0) marks a cell that holds a value.
  Canvas c(128, 128);
  // One bit mask per ground kind: bit sgm set means stroke seg[sgm] is drawn in that cell.
  constexpr uint8_t kSegments[4] = {0x3F, 0x06, 0x5B, 0x4F};
  const uint32_t kTints[4] = {0x9A9A9A, 0xD08040, 0x4080E0, 0x60C060};
  // Seven strokes in cell-local coordinates, all within x 12..20 and y 9..23 of the 32-pixel cell.
  const float seg[7][4] = {{12, 9, 20, 9},   {20, 9, 20, 16}, {20, 16, 20, 23}, {12, 23, 20, 23},
                           {12, 16, 12, 23}, {12, 9, 12, 16}, {12, 16, 20, 16}};
  for (int kind = 0; kind < 4; ++kind) {
    // Kinds 0..3 map to the cell origins (0,0), (32,0), (0,32) and (32,32).
    const int x0 = (kind % 2) * 32, y0 = (kind / 2) * 32;
    c.Fill(
        x0, y0, x0 + 32, y0 + 32, [](float, float) { return true; },
        [&](float px, float py) {
          const float lx = px - static_cast<float>(x0), ly = py - static_cast<float>(y0);
          // Any selected stroke within 1.6 pixels wins and is painted white, so the number strokes
          // are about 3 pixels wide over the tint.
          for (int sgm = 0; sgm < 7; ++sgm)
            if ((kSegments[kind] >> sgm & 1) && DistanceToSegment(lx, ly, seg[sgm][0], seg[sgm][1],
                                                                  seg[sgm][2], seg[sgm][3]) < 1.6f)
              return Hex(0xFFFFFF);
          const bool edge = lx < 1 || ly < 1 || lx >= 31 || ly >= 31;
          // The 1-pixel cell border is opaque, and the interior is tinted at 80% opacity.
          return Hex(kTints[kind], edge ? 1.0f : 0.8f);
        });
  }
  // Cell (2,0): only its 1-pixel border is painted, in white at 35% opacity.
  c.Fill(
      64, 0, 96, 32, [](float px, float py) { return px < 65 || py < 1 || px >= 95 || py >= 31; },
      [](float, float) { return Hex(0xFFFFFF, 0.35f); });
  // Cell (3,0): a white border around a solid cyan interior.
  c.Fill(
      96, 0, 128, 32, [](float, float) { return true; },
      [](float px, float py) {
        const bool edge = px < 97 || py < 1 || px >= 127 || py >= 31;
        return Hex(edge ? 0xFFFFFF : 0x40E0FF);
      });
  return c;
}

// Packs a canvas with its size and ARGB pixels under the given name.
PanelPicture Picture(std::string name, const Canvas& c, bool sixteen_bit) {
  return {std::move(name), c.Width(), c.Height(), c.Argb(), sixteen_bit};
}

}  // namespace

std::vector<PanelPicture> DrawPanelArt() {
  std::vector<PanelPicture> out;
  out.push_back(Picture("panel01.tga", MainSheet(), false));
  // The three orbs share one drawing and differ only in their deep and bright colours.
  out.push_back(Picture("panel01_3.tga", Orb(Hex(0x500000), Hex(0xFF4030)), false));
  out.push_back(Picture("panel01_4.tga", Orb(Hex(0x000850), Hex(0x3090FF)), false));
  out.push_back(Picture("panel01_5.tga", Orb(Hex(0x0C3000), Hex(0x80E030)), false));
  // Only the quest and option pictures are flagged sixteen-bit.
  out.push_back(Picture("Quest.tga", QuestArt(), true));
  out.push_back(Picture("option.tga", OptionArt(), true));
  out.push_back(Picture("SoundNum.tga", CellOverlay(), false));
  return out;
}

}  // namespace demo
