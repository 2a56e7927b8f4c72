/*
 * Paints the skill panel sheets of two heroes and three skill-icon sheets, returned as
 * PanelPictures that all have sixteen_bit set. PanelScreen paints a whole 800 x 600 layout;
 * HeroSheets cuts it into two 512 x 512 textures per page with Copy and adds pressed tabs or style
 * emblems to the middle sheet. IconSheet lays every kIcons entry into a 7-column grid of 72-pixel
 * cells; the sheet kind changes the colours, and sheet 1 also gets F-key badges. DrawSkillArt
 * returns eight hero sheets followed by the three icon sheets.
 */
#include "art/SkillArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <span>
#include <string>
#include <utility>

#include "art/Canvas.h"

namespace demo {
namespace {

constexpr float kPi = 3.14159265f;
const Rgba kOutline = Hex(0x1E1206);
const Rgba kGoldLight = Hex(0xFFE9A8);
const Rgba kGoldDark = Hex(0x7A4C10);

using Poly = std::vector<std::pair<float, float>>;
using Shade = std::function<Rgba(float, float)>;

float Len(float x, float y) {
  return std::sqrt(x * x + y * y);
}

// A shade that ignores the pixel position.
Shade Solid(Rgba c) {
  return [c](float, float) { return c; };
}

void Disc(Canvas& c, float cx, float cy, float r, const Shade& shade) {
  c.Fill(
      static_cast<int>(cx - r - 1), static_cast<int>(cy - r - 1), static_cast<int>(cx + r + 2),
      static_cast<int>(cy + r + 2), [&](float x, float y) { return Len(x - cx, y - cy) <= r; },
      shade);
}

// The Fill box is the segment's extent padded by w + 1 before and w + 2 after. For (10,10)-(20,10)
// with w = 2 the box is x 7..24 and y 7..14, and w is the stroke's half-width.
void Line(Canvas& c, float ax, float ay, float bx, float by, float w, Rgba col) {
  const int x0 = static_cast<int>(std::min(ax, bx) - w - 1),
            y0 = static_cast<int>(std::min(ay, by) - w - 1);
  const int x1 = static_cast<int>(std::max(ax, bx) + w + 2),
            y1 = static_cast<int>(std::max(ay, by) + w + 2);
  c.Fill(
      x0, y0, x1, y1, [&](float x, float y) { return DistanceToSegment(x, y, ax, ay, bx, by) < w; },
      Solid(col));
}

// Bounding box of the vertices, padded like Disc, with InPolygon deciding coverage and a single
// solid colour.
void Polygon(Canvas& c, const Poly& p, Rgba col) {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (auto [x, y] : p) {
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  }
  c.Fill(
      static_cast<int>(x0) - 1, static_cast<int>(y0) - 1, static_cast<int>(x1) + 2,
      static_cast<int>(y1) + 2, [&](float x, float y) { return InPolygon(p, x, y); }, Solid(col));
}

// Unlike a gradient box, this fills every pixel of the box with the caller's shade.
void Box(Canvas& c, int x0, int y0, int x1, int y1, const Shade& shade) {
  c.Fill(
      x0, y0, x1, y1, [](float, float) { return true; }, shade);
}

// A bevelled gold frame of `width` pixels round the box.
void Frame(Canvas& c, int x0, int y0, int x1, int y1, float width) {
  // d is the distance to the nearest side; with width 5, pixels at d from 1 to 4 get the
  // top-to-bottom gold and the outer and inner pixels get the outline.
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

// Copies a box of one canvas into another (no blending).
void Copy(const Canvas& from, int sx, int sy, int w, int h, Canvas& to, int dx, int dy) {
  // Only the right and bottom edges of the two canvases are checked, and every caller here passes
  // non-negative origins.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (sx + x < from.Width() && sy + y < from.Height() && dx + x < to.Width() &&
          dy + y < to.Height())
        to.Set(dx + x, dy + y, from.At(sx + x, sy + y));
}

// ---- The panel as the screen shows it ----------------------------------------------------

struct Tint {
  // The two ends of the background gradients: deep is the dark end and light the pale end.
  Rgba deep, light;
};

// The tab medallion at (x, y), 70 x 72; pressed ones sink in.
void TabMedallion(Canvas& c, int x, int y, bool pressed) {
  // Centred in a 70 x 72 box with radius 33.
  const float cx = x + 35.f, cy = y + 36.f;
  Disc(c, cx, cy, 33, [&](float px, float py) {
    const float d = Len(px - cx, py - cy) / 33.f;
    // Outline beyond 0.9 of the radius; a gold bevel band from 0.78 to 0.9, light at the top ((py
    // - cy) / 66 + 0.5 ≈ 0) and dark at the bottom.
    if (d > 0.9f) return kOutline;
    if (d > 0.78f) return Mix(kGoldLight, kGoldDark, (py - cy) / 66.f + 0.5f);
    const Rgba face = pressed ? Hex(0x2A160A) : Hex(0x5A3418);
    // Pressed faces start darker and darken only 0.3 towards the rim, against 0.8 for unpressed
    // faces.
    return Mix(face, Hex(0x140A04), d * (pressed ? 0.3f : 0.8f));
  });
}

Canvas PanelScreen(const Tint& t, bool styles, int hero) {
  Canvas c(800, 600);
  // The side columns and the middle: a dark cloth with a faint weave.
  Box(c, 0, 0, 800, 600, [&](float x, float y) {
    // The weave stays within ±0.04, and fall reaches 1 at y = 520, so the blend runs from about
    // 0.35 (mostly light) at the top to 0.85 (mostly deep) below 520.
    const float weave = 0.04f * std::sin(x * 0.9f) * std::sin(y * 0.9f);
    const float fall = std::clamp(y / 520.f, 0.f, 1.f);
    Rgba col = Mix(t.light, t.deep, 0.35f + fall * 0.5f + weave);
    return col;
  });
  // The middle field where the skills stand: lighter, with a ring pattern.
  Box(c, 240, 8, 560, 326, [&](float x, float y) {
    // Rings are centred at (400, 160); a sine factor of 0.12 repeats about every 52 pixels of
    // radius.
    const float r = Len(x - 400, y - 160);
    const float ring = 0.5f + 0.5f * std::sin(r * 0.12f);
    return Mix(Mix(t.light, Hex(0xFFFFFF), 0.08f), t.deep, 0.25f + 0.15f * ring);
  });
  Frame(c, 236, 4, 564, 330, 5);
  // The side columns' borders and the outer frame.
  Frame(c, 0, 0, 800, 512, 7);
  Frame(c, 8, 8, 226, 504, 3);
  Frame(c, 574, 8, 792, 504, 3);
  // Tabs.
  TabMedallion(c, 116, 401, false);
  TabMedallion(c, 613, 401, false);
  // Ornament lines down the columns.
  for (int side = 0; side < 2; ++side) {
    // Column centres at x 117 and 683, with six studs 62 pixels apart from y 50 to y 360.
    const float cx = side ? 683.f : 117.f;
    Line(c, cx, 30, cx, 380, 1.5f, Mix(kGoldDark, t.light, 0.3f));
    for (int k = 0; k < 6; ++k)
      Disc(c, cx, 50.f + k * 62, 5, Solid(Mix(kGoldLight, t.light, 0.4f)));
  }
  // Only the styles page draws these rings: hero 1 gets one centre and any other hero gets two.
  if (styles) {
    // A faint ring round each place where a weapon style's emblem stands.
    const std::pair<float, float> one[] = {{400, 201}}, two[] = {{226, 121}, {608, 120}};
    for (const auto& centre : hero == 1 ? std::span<const std::pair<float, float>>(one)
                                        : std::span<const std::pair<float, float>>(two)) {
      const float cx = centre.first, cy = centre.second;
      // Fill box is ±90 around the centre, and the inside test keeps the 4-pixel band between
      // radii 80 and 84.
      c.Fill(
          static_cast<int>(cx) - 90, static_cast<int>(cy) - 90, static_cast<int>(cx) + 90,
          static_cast<int>(cy) + 90,
          [&](float x, float y) {
            const float d = Len(x - cx, y - cy);
            return d > 80 && d < 84;
          },
          Solid(Mix(kGoldDark, t.light, 0.5f)));
    }
  }
  // The value box: five rows, the points line, the level line.
  Box(c, 232, 332, 568, 584,
      [&](float, float y) { return Mix(Hex(0x2A1C10), Hex(0x120C06), (y - 332) / 252.f); });
  Frame(c, 232, 332, 568, 584, 5);
  for (int k = 0; k < 5; ++k) {
    // Five rows 31 pixels apart from y 393, each 26 tall with an underline, ending at y 543.
    const int y = 393 + 31 * k;
    Box(c, 290, y, 505, y + 26,
        [&](float x, float) { return Mix(Hex(0x3C2A16), Hex(0x241A0E), (x - 290) / 215.f); });
    Line(c, 290, static_cast<float>(y + 26), 505, static_cast<float>(y + 26), 0.6f, kGoldDark);
    // A small plus button at the row's start.
    Disc(c, 278, y + 13.f, 8, Solid(kGoldDark));
    Line(c, 273, y + 13.f, 283, y + 13.f, 1.2f, kGoldLight);
    Line(c, 278, y + 8.f, 278, y + 18.f, 1.2f, kGoldLight);
  }
  // Divider lines above and below the rows, at y 380 and y 550.
  Line(c, 250, 380, 550, 380, 0.8f, kGoldDark);
  Line(c, 250, 550, 550, 550, 0.8f, kGoldDark);
  return c;
}

// The weapon style emblem in a w x h box: crossed blades (first) or a staff with a star.
Canvas StyleEmblem(int w, int h, int kind, bool pressed) {
  Canvas c(w, h);
  // The radius leaves a 3-pixel margin on the smaller side; 145 x 148 gives r = 69.5.
  const float cx = w / 2.f, cy = h / 2.f, r = std::min(w, h) / 2.f - 3;
  Disc(c, cx, cy, r, [&](float x, float y) {
    const float d = Len(x - cx, y - cy) / r;
    // Outline beyond 0.93 of the radius and a bevel band from 0.84 to 0.93. Pressed faces are
    // lifted 30% towards white before darkening 0.7 towards the rim.
    if (d > 0.93f) return kOutline;
    if (d > 0.84f) return Mix(kGoldLight, kGoldDark, (y - cy) / (2 * r) + 0.5f);
    const Rgba face = kind == 1 ? Hex(0x30466E) : Hex(0x5A2A56);
    return Mix(pressed ? Mix(face, Hex(0xFFFFFF), 0.3f) : face, Hex(0x0A0A14), d * 0.7f);
  });
  const Rgba steel = pressed ? Hex(0xFFFFFF) : Hex(0xD8E4F0);
  // Kind 1 draws two crossed diagonal blades, with short gold guards near their lower ends.
  if (kind == 1) {
    Line(c, cx - r * 0.5f, cy + r * 0.5f, cx + r * 0.5f, cy - r * 0.5f, r * 0.07f, steel);
    Line(c, cx + r * 0.5f, cy + r * 0.5f, cx - r * 0.5f, cy - r * 0.5f, r * 0.07f, steel);
    Line(c, cx - r * 0.3f, cy + r * 0.15f, cx - r * 0.1f, cy + r * 0.35f, r * 0.06f, kGoldLight);
    Line(c, cx + r * 0.3f, cy + r * 0.15f, cx + r * 0.1f, cy + r * 0.35f, r * 0.06f, kGoldLight);
  } else {
    Line(c, cx - r * 0.35f, cy + r * 0.55f, cx + r * 0.2f, cy - r * 0.3f, r * 0.06f, Hex(0xB08050));
    Poly star;
    for (int k = 0; k < 10; ++k) {
      // Ten vertices alternate between outer radius 0.3r and inner radius 0.12r, starting straight
      // up (-π/2), to form a five-pointed star above and to the right of the centre.
      const float a = k * kPi / 5 - kPi / 2, rr = (k % 2 ? 0.12f : 0.3f) * r;
      star.push_back({cx + r * 0.25f + std::cos(a) * rr, cy - r * 0.35f + std::sin(a) * rr});
    }
    Polygon(c, star, pressed ? Hex(0xFFFFFF) : Hex(0xFFE080));
  }
  return c;
}

// The four sheets of a hero: side columns (01, 03), middles with the value box and the pressed
// tabs (02), and the styles page's middle with the emblems (04).
std::vector<PanelPicture> HeroSheets(int hero) {
  // Page 1 (the tree) uses `tree` and page 2 (the styles) uses `style`; each has one colour pair
  // per hero.
  const Tint tree =
      hero == 1 ? Tint{Hex(0x2A1408), Hex(0x7A4A24)} : Tint{Hex(0x10142A), Hex(0x3A4A7A)};
  const Tint style =
      hero == 1 ? Tint{Hex(0x28100E), Hex(0x6E2C22)} : Tint{Hex(0x1A0E28), Hex(0x5A3A78)};
  std::vector<PanelPicture> out;
  for (int page = 1; page <= 2; ++page) {
    // Only page 2 paints the emblem rings.
    const Canvas screen = PanelScreen(page == 1 ? tree : style, page == 2, hero);
    Canvas side(512, 512), middle(512, 512);
    // The left column (x 0..231) goes to side x 0 and the right column (x 568..799) to side x 233,
    // so both fit in the 512 width (233 + 232 = 465).
    Copy(screen, 0, 0, 232, 512, side, 0, 0);
    Copy(screen, 568, 0, 232, 512, side, 233, 0);
    // Three middle pieces are packed into free areas of the sheet. The two lower pieces come from
    // screen rows 0..163 and 163..331, so row 163 is copied into both.
    Copy(screen, 232, 0, 113, 333, middle, 398, 0);
    Copy(screen, 345, 0, 223, 164, middle, 2, 346);
    Copy(screen, 345, 163, 223, 169, middle, 232, 341);
    if (page == 1) {
      // Page 1 also puts the value box (336 x 252 from (232, 332)) at the sheet's top left.
      Copy(screen, 232, 332, 336, 252, middle, 0, 0);
      // The pressed medallion is painted once on its own canvas and copied to two places.
      Canvas tab(70, 72);
      TabMedallion(tab, 0, 0, true);
      Copy(tab, 0, 0, 70, 72, middle, 227, 260);
      Copy(tab, 0, 0, 70, 72, middle, 304, 260);
    } else if (hero == 1) {
      Copy(StyleEmblem(145, 148, 1, false), 0, 0, 145, 148, middle, 1, 1);
      Copy(StyleEmblem(145, 148, 1, true), 0, 0, 145, 148, middle, 151, 1);
    } else {
      Copy(StyleEmblem(167, 151, 1, false), 0, 0, 167, 151, middle, 1, 1);
      Copy(StyleEmblem(167, 151, 1, true), 0, 0, 167, 151, middle, 1, 156);
      Copy(StyleEmblem(167, 151, 2, false), 0, 0, 167, 151, middle, 172, 1);
      Copy(StyleEmblem(167, 151, 2, true), 0, 0, 167, 151, middle, 172, 156);
    }
    char name[48];
    // Side sheets take odd numbers and middle sheets even ones; hero 1 page 2 yields
    // "cha001_skill_panel_03.tga" and then "cha001_skill_panel_04.tga".
    std::snprintf(name, sizeof name, "cha%03d_skill_panel_%02d.tga", hero, page * 2 - 1);
    out.push_back({name, 512, 512, side.Argb(), true});
    std::snprintf(name, sizeof name, "cha%03d_skill_panel_%02d.tga", hero, page * 2);
    out.push_back({name, 512, 512, middle.Argb(), true});
  }
  return out;
}

// ---- Icons -------------------------------------------------------------------------------

enum Glyph {
  G_SWORD,
  G_POWER,
  G_SPIRAL,
  G_SPIRAL2,
  G_ARC,
  G_CHEVRON,
  G_CRESCENT,
  G_FEATHER,
  G_HEART,
  G_DROP,
  G_FLAME,
  G_WINGED,
  G_SHADOW,
  G_STAFF,
  G_SHOCK,
  G_STAR,
  G_SHIELD,
  G_EYE,
  G_COMET,
};

struct IconDef {
  Glyph glyph;
  uint32_t colour;
};

// By icon number − 1, as the skill table gives them.
const IconDef kIcons[] = {
    {G_SWORD, 0xB03020},  {G_POWER, 0xC06010},   {G_SPIRAL, 0x2060B0},   {G_SPIRAL2, 0x108090},
    {G_ARC, 0x308030},    {G_CHEVRON, 0xB09010}, {G_CRESCENT, 0x6030A0}, {G_FEATHER, 0x208070},
    {G_HEART, 0xA01828},  {G_DROP, 0x1838A0},    {G_FLAME, 0xC04010},    {G_WINGED, 0xA08020},
    {G_SHADOW, 0x402060}, {G_STAFF, 0x805028},   {G_SHOCK, 0x3060A0},    {G_SPIRAL2, 0x306090},
    {G_ARC, 0x407090},    {G_CHEVRON, 0x508070}, {G_STAR, 0x7040B0},     {G_HEART, 0xA01828},
    {G_DROP, 0x1838A0},   {G_FLAME, 0x7020A0},   {G_SHIELD, 0x606870},   {G_EYE, 0x207080},
    {G_COMET, 0x2040A0},
};

// Glyph coordinates lie in a 72-unit cell; L and P shift them by (ox, oy) before drawing in `ink`.
void DrawGlyph(Canvas& c, float ox, float oy, Glyph g, Rgba ink) {
  auto L = [&](float ax, float ay, float bx, float by, float w) {
    Line(c, ox + ax, oy + ay, ox + bx, oy + by, w, ink);
  };
  // The polygon is taken by value, so shifting it leaves the caller's list unchanged.
  auto P = [&](Poly p) {
    for (auto& [x, y] : p) x += ox, y += oy;
    Polygon(c, p, ink);
  };
  // Sixty segments from (36 + r0, 36), turning `turns` times around the cell centre while the
  // radius grows to r1; 2.2 turns sweep 792°.
  auto spiral = [&](float turns, float r0, float r1, float w) {
    float px = 36 + r0, py = 36;
    for (int k = 1; k <= 60; ++k) {
      const float t = k / 60.f, a = t * turns * 2 * kPi, r = r0 + (r1 - r0) * t;
      const float nx = 36 + std::cos(a) * r, ny = 36 + std::sin(a) * r;
      L(px, py, nx, ny, w);
      px = nx, py = ny;
    }
  };
  switch (g) {
    case G_SWORD:
    // The sword, winged and shadow glyphs share the blade, guard and pommel; the two variants add
    // wings or three thin copies, each stepped 3 left and 2 up.
    case G_WINGED:
    case G_SHADOW:
      L(20, 52, 50, 18, 3.2f);
      L(16, 42, 30, 56, 2.4f);
      L(14, 58, 20, 52, 2.6f);
      if (g == G_WINGED) {
        P({{36, 40}, {58, 30}, {62, 40}, {44, 46}});
        P({{30, 34}, {20, 14}, {30, 16}, {38, 28}});
      }
      if (g == G_SHADOW) {
        for (int k = 1; k <= 3; ++k)
          L(20.f - k * 3, 52.f - k * 2, 50.f - k * 3, 18.f - k * 2, 0.8f);
      }
      break;
    case G_POWER:
    case G_SHOCK:
      if (g == G_POWER) {
        L(22, 50, 44, 28, 3.5f);
        P({{38, 18}, {56, 36}, {48, 44}, {30, 26}});
      } else {
        L(18, 56, 46, 24, 2.5f);
        Disc(c, ox + 48, oy + 22, 5, Solid(ink));
      }
      // Both power and shock get eight rays around (48, 24), from radius 10 to 16.
      for (int k = 0; k < 8; ++k) {
        const float a = k * kPi / 4;
        L(48 + std::cos(a) * 10, 24 + std::sin(a) * 10, 48 + std::cos(a) * 16,
          24 + std::sin(a) * 16, 1.3f);
      }
      break;
    case G_SPIRAL:
      spiral(2.2f, 4, 24, 2.2f);
      break;
    case G_SPIRAL2:
      spiral(2.6f, 3, 22, 1.8f);
      L(14, 58, 58, 58, 1.5f);
      L(20, 63, 52, 63, 1.2f);
      break;
    case G_ARC: {
      float px = 12, py = 56;
      for (int k = 1; k <= 20; ++k) {
        // A parabola from (12, 56) to (56, 56): the height term 44 · 4 · 0.9 · t(1 - t) peaks at t
        // = 0.5, giving y = 56 - 39.6 = 16.4. The triangle after it is the arrowhead.
        const float t = k / 20.f, nx = 12 + 44 * t, ny = 56 - 44 * 4 * t * (1 - t) * 0.9f;
        L(px, py, nx, ny, 2.4f);
        px = nx, py = ny;
      }
      P({{56, 56}, {48, 46}, {60, 46}});
      break;
    }
    case G_CHEVRON:
      // Three chevrons 14 pixels apart, each 12 wide and 28 tall.
      for (int k = 0; k < 3; ++k) {
        const float x = 16.f + k * 14;
        L(x, 22, x + 12, 36, 3);
        L(x + 12, 36, x, 50, 3);
      }
      break;
    case G_CRESCENT:
      c.Fill(
          static_cast<int>(ox) + 10, static_cast<int>(oy) + 10, static_cast<int>(ox) + 62,
          static_cast<int>(oy) + 62,
          [&](float x, float y) {
            // Inside radius 22 around (36, 36) but outside radius 18 around (46, 30); the second
            // disc bites out the upper right.
            return Len(x - ox - 36, y - oy - 36) < 22 && Len(x - ox - 46, y - oy - 30) > 18;
          },
          Solid(ink));
      break;
    case G_FEATHER:
      L(18, 56, 52, 16, 1.6f);
      for (int k = 0; k < 7; ++k) {
        const float t = 0.2f + k * 0.1f, x = 18 + 34 * t, y = 56 - 40 * t;
        L(x, y, x - 10, y - 4, 1.4f);
        L(x, y, x + 4, y + 10, 1.4f);
      }
      break;
    case G_HEART:
      // Heart: two discs of radius 10 form the lobes, and a triangle forms the point down to y 56.
      Disc(c, ox + 28, oy + 30, 10, Solid(ink));
      Disc(c, ox + 44, oy + 30, 10, Solid(ink));
      P({{19, 35}, {53, 35}, {36, 56}});
      break;
    case G_DROP:
      Disc(c, ox + 36, oy + 42, 13, Solid(ink));
      P({{24, 38}, {48, 38}, {36, 14}});
      break;
    case G_FLAME:
      P({{36, 12}, {48, 34}, {50, 48}, {42, 58}, {30, 58}, {22, 48}, {26, 32}, {32, 38}});
      break;
    case G_STAFF:
      L(20, 58, 48, 18, 2.6f);
      Disc(c, ox + 50, oy + 16, 6, Solid(ink));
      break;
    case G_STAR: {
      Poly star;
      for (int k = 0; k < 8; ++k) {
        // Eight vertices alternate between radii 22 and 7, starting at 0°, which gives a
        // four-pointed star.
        const float a = k * kPi / 4, r = k % 2 ? 7.f : 22.f;
        star.push_back({36 + std::cos(a) * r, 36 + std::sin(a) * r});
      }
      P(star);
      break;
    }
    case G_SHIELD:
      P({{18, 16}, {54, 16}, {54, 38}, {36, 58}, {18, 38}});
      break;
    case G_EYE:
      c.Fill(
          static_cast<int>(ox) + 8, static_cast<int>(oy) + 20, static_cast<int>(ox) + 64,
          static_cast<int>(oy) + 52,
          [&](float x, float y) {
            // Normalised against semi-axes 26 and 14, the band from 0.7 to 1 is the outline of the
            // eye, and the disc of radius 7 is the pupil.
            const float dx = (x - ox - 36) / 26, dy = (y - oy - 36) / 14;
            const float d = dx * dx + dy * dy;
            return d < 1 && d > 0.7f;
          },
          Solid(ink));
      Disc(c, ox + 36, oy + 36, 7, Solid(ink));
      break;
    case G_COMET:
      Disc(c, ox + 46, oy + 26, 9, Solid(ink));
      // Three tail strokes, each stepped down-left from the comet's head.
      for (int k = 0; k < 3; ++k) L(40.f - k * 4, 32.f + k * 3, 14.f - k * 2, 54.f + k * 2, 1.8f);
      break;
  }
}

// One icon at (ox, oy): a framed disc of the skill's colour and its glyph.
void Icon(Canvas& c, int ox, int oy, const IconDef& def, int sheet) {
  Rgba base = Hex(def.colour);
  // The not-learned sheet (3) turns the colour to its channel average, pulled 40% towards dark
  // grey. The pressed sheet (2) lightens it 35%, and sheet 1 keeps it as given.
  if (sheet == 3) {
    const float grey = (base.r + base.g + base.b) / 3;
    base = Mix(Rgba{grey, grey, grey, 1}, Hex(0x202020), 0.4f);
  }
  if (sheet == 2) base = Mix(base, Hex(0xFFFFFF), 0.35f);
  const float cx = ox + 36.f, cy = oy + 36.f;
  c.Fill(
      ox + 1, oy + 1, ox + 71, oy + 71,
      [&](float x, float y) { return std::abs(x - cx) < 33 && std::abs(y - cy) < 33; },
      [&](float x, float y) {
        // Outline within 1.2 of the square's edge and a frame band to 4.5 (grey on sheet 3).
        // Inside, a radial fall from 25% lighter at the centre to 60% darker at 40 pixels.
        const float edge = std::min(33 - std::abs(x - cx), 33 - std::abs(y - cy));
        if (edge < 1.2f) return kOutline;
        if (edge < 4.5f)
          return sheet == 3 ? Hex(0x606060) : Mix(kGoldLight, kGoldDark, (y - oy) / 72.f);
        const float d = Len(x - cx, y - cy) / 40.f;
        return Mix(Mix(base, Hex(0xFFFFFF), 0.25f), Mix(base, Hex(0x000000), 0.6f), d);
      });
  const Rgba ink = sheet == 3 ? Hex(0x9A9A9A) : Hex(0xFFF4D0);
  DrawGlyph(c, static_cast<float>(ox), static_cast<float>(oy), def.glyph, ink);
}

// "F1" to "F8" in a 22 x 15 badge: a dark plate and a 3 x 5 pixel font doubled.
void Badge(Canvas& c, int ox, int oy, int n) {
  // Dark plate with gold rows along its top and bottom edges.
  Box(c, ox, oy, ox + 22, oy + 15, [](float, float) { return Hex(0x201008); });
  for (int x = ox; x < ox + 22; ++x) c.Set(x, oy, kGoldDark), c.Set(x, oy + 14, kGoldDark);
  // Each pattern is 15 characters, read as 5 rows of 3 columns, and is indexed directly by n;
  // IconSheet passes only 1 to 8.
  static const char* kDigits[9] = {"111100110100100", "010110010010111", "111001111100111",
                                   "111001111001111", "101101111001001", "111100111001111",
                                   "111100111101111", "111001001001001", "111101111101111"};
  const char* f = "111100110100100";  // F
  // Each '1' sets a 2 x 2 block, so a glyph is 6 x 10 pixels starting 3 rows below the plate's
  // top.
  auto glyph = [&](const char* bits, int gx) {
    for (int r = 0; r < 5; ++r)
      for (int col = 0; col < 3; ++col)
        if (bits[r * 3 + col] == '1')
          for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx)
              c.Set(gx + col * 2 + dx, oy + 3 + r * 2 + dy, kGoldLight);
  };
  // The F spans ox + 3 to ox + 8 and the digit ox + 12 to ox + 17, both inside the 22-pixel plate.
  glyph(f, ox + 3);
  glyph(kDigits[n], ox + 12);
}

Canvas IconSheet(int sheet) {
  Canvas c(512, 512);
  const int count = static_cast<int>(std::size(kIcons));
  // Seven 72-pixel columns fill 504 of the 512 pixels.
  for (int i = 0; i < count; ++i) Icon(c, (i % 7) * 72, (i / 7) * 72, kIcons[i], sheet);
  if (sheet == 1)
    for (int k = 0; k < 8; ++k) Badge(c, 328 + 23 * k, 496, k + 1);
  return c;
}

}  // namespace

std::vector<PanelPicture> DrawSkillArt() {
  std::vector<PanelPicture> out;
  // Each hero contributes four sheets (two pages, side and middle), so eight pictures come before
  // the icons.
  for (int hero = 1; hero <= 2; ++hero)
    for (auto& p : HeroSheets(hero)) out.push_back(std::move(p));
  // Sheet numbers as the files: 01 learned, 02 pressed, 03 not learned.
  const std::pair<const char*, int> sheets[] = {
      {"skill_icon_01.tga", 1}, {"skill_icon_02.tga", 2}, {"skill_icon_03.tga", 3}};
  for (const auto& [name, kind] : sheets) {
    const Canvas c = IconSheet(kind);
    out.push_back({name, c.Width(), c.Height(), c.Argb(), true});
  }
  return out;
}

}  // namespace demo
