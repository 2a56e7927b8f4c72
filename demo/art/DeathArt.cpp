#include "art/DeathArt.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "art/Canvas.h"
#include "platform/FontFace.h"

namespace demo {
namespace {

PanelPicture Picture(const char* name, const Canvas& c) {
  return {name, c.Width(), c.Height(), c.Argb(), false};
}

// The veil: nearly black, a little red, darker towards the corners; its alpha is the screen's
// darkness once the engine has faded it in.
Canvas Mask() {
  Canvas c(512, 512);
  for (int y = 0; y < 512; ++y)
    for (int x = 0; x < 512; ++x) {
      const float dx = (x - 255.5f) / 256, dy = (y - 255.5f) / 256;
      const float r = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
      Rgba k = Mix(Hex(0x2A0204), Hex(0x040000), r);
      k.a = 0.62f + 0.33f * r * r;
      c.Set(x, y, k);
    }
  return c;
}

// A banner across the width, [top, bottom), faded out at both ends, with its words centred.
void Banner(Canvas& c, int top, int bottom, platform::FontFace* face, const std::u32string& text,
            int spacing) {
  const int w = c.Width(), h = bottom - top;
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < w; ++x) {
      const float u = std::abs(x - w / 2.0f) / (w / 2.0f);
      const float v = std::abs(y - (top + bottom) / 2.0f) / (h / 2.0f);
      const float edge = std::clamp((1 - u) * 3.0f, 0.0f, 1.0f);
      Rgba k = Mix(Hex(0x3A0808), Hex(0x120202), v);
      k.a = 0.85f * edge * std::clamp((1 - v) * 6.0f, 0.0f, 1.0f);
      // A thin gold rule along the top and bottom edges.
      if (v > 0.86f && v < 0.94f) k = Mix(k, Hex(0xD8A84A, k.a), 0.8f);
      c.Set(x, y, k);
    }
  if (!face) return;
  int width = 0;
  for (char32_t ch : text) width += face->GlyphFor(ch).advance + spacing;
  int pen = w / 2 - width / 2;
  const int base = top + (h - face->Ascent()) / 2 + face->Ascent() - 4;
  for (char32_t ch : text) {
    const platform::Glyph& g = face->GlyphFor(ch);
    for (int yy = 0; yy < g.height; ++yy)
      for (int xx = 0; xx < g.width; ++xx) {
        const int x = pen + g.left + xx, y = base - g.top + yy;
        if (x < 0 || y < top || x >= w || y >= bottom) continue;
        const float a = g.alpha[static_cast<size_t>(yy) * g.width + xx] / 255.0f;
        if (a <= 0) continue;
        const float t = std::clamp(static_cast<float>(y - (base - g.top)) / g.height, 0.0f, 1.0f);
        c.Blend(x + 2, y + 2, Hex(0x000000), a * 0.8f);
        c.Blend(x, y, Mix(Hex(0xFFF0C0), Hex(0xC88A2A), t), a);
      }
    pen += g.advance + spacing;
  }
}

Canvas Menu(const PictureWords& words) {
  Canvas c(800, 272);
  platform::FontRequest req;
  req.family = words.face;
  req.pixel_height = 54;
  req.weight = 700;
  if (words.latin) req.must_draw = 'A';
  std::unique_ptr<platform::FontFace> face = platform::FontFace::Open(req, nullptr);
  // Characters stand apart; letters only a little.
  const int spacing = words.latin ? 2 : 8;
  Banner(c, 44, 146, face.get(), std::u32string(words.to_town), spacing);
  Banner(c, 160, 263, face.get(), std::u32string(words.to_title), spacing);
  return c;
}

}  // namespace

std::vector<PanelPicture> DrawDeathArt(const PictureWords& words) {
  return {Picture("DeadMask.tga", Mask()), Picture("DeadMenu.tga", Menu(words))};
}

}  // namespace demo
