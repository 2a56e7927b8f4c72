/*
 * Finds the object a click means. For each object with a texture, it first checks that the point
 * lies inside the sprite's screen rectangle and its source cell. It then reads that one texel and
 * keeps the object with the highest W among those whose texel shows. RawPixel locks a 1 × 1
 * rectangle for each test, so a click costs one lock for each object whose rectangle holds the
 * point.
 */
#include "editor/ObjectPick.h"

#include <cmath>
#include <cstring>

using namespace platform;

namespace editor {

namespace {
// W values come from files: a NaN never wins and never blocks a later object.
float WKey(float w) {
  return std::isnan(w) ? 0.0f : w;
}
}  // namespace

bool PixelShows(uint32_t format, uint32_t raw) {
  switch (format) {
    case D3DFMT_A1R5G5B5:
      return (raw & 0x8000u) != 0;
    case D3DFMT_A4R4G4B4:
      return (raw & 0xF000u) != 0;
    default:
      // In a format without alpha, such as R5G6B5, only a value of 0 counts as see-through.
      return raw != 0;
  }
}

std::optional<uint32_t> RawPixel(platform::Texture& texture, int x, int y) {
  if (x < 0 || y < 0 || static_cast<uint32_t>(x) >= texture.Width() ||
      static_cast<uint32_t>(y) >= texture.Height())
    return std::nullopt;
  const platform::RECT one{x, y, x + 1, y + 1};
  D3DLOCKED_RECT locked;
  if (texture.LockRect(0, &locked, &one, 0) != D3D_OK) return std::nullopt;
  uint32_t raw = 0;
  // The two 32-bit formats read 4 bytes; every other format is read as 16 bits.
  const bool wide = texture.Format() == D3DFMT_A8R8G8B8 || texture.Format() == D3DFMT_X8R8G8B8;
  if (wide) {
    std::memcpy(&raw, locked.pBits, 4);
  } else {
    uint16_t p = 0;
    std::memcpy(&p, locked.pBits, 2);
    raw = p;
  }
  texture.UnlockRect(0);
  return raw;
}

int PickObject(const std::vector<std::unique_ptr<TMapObj>>& objects, int camera_x, int camera_y,
               int x, int y) {
  int best = -1;
  float best_w = 0;
  for (size_t i = 0; i < objects.size(); ++i) {
    const TMapObj& m = *objects[i];
    const TObj& o = m.Obj;
    if (!o.Texture) continue;
    // Where the world draw puts the sprite, to the pixel.
    const int sx = static_cast<int>(m.X - static_cast<float>(camera_x));
    const int sy = static_cast<int>(m.Y - static_cast<float>(camera_y));
    if (x < sx || y < sy || static_cast<float>(x - sx) >= o.Width ||
        static_cast<float>(y - sy) >= o.High)
      continue;
    const int tx = o.Src.left + (x - sx), ty = o.Src.top + (y - sy);
    // Points past the source cell are refused even inside Width and High, so no texel of a
    // neighbouring cell is read.
    if (tx >= o.Src.right || ty >= o.Src.bottom) continue;
    const auto raw = RawPixel(*o.Texture, tx, ty);
    if (!raw || !PixelShows(o.Texture->Format(), *raw)) continue;
    const float w = WKey(o.LayerKey);
    // With >=, a later object wins a tie; with best < 0, the first object found is taken even when
    // its W is negative.
    if (best < 0 || w >= best_w) {
      best = static_cast<int>(i);
      best_w = w;
    }
  }
  return best;
}

}  // namespace editor
