/*
 * Turns a loaded map into one picture, and that picture into a BMP file. RenderMapPicture decodes
 * each floor tile from the open floor file into the picture, then draws the objects' textures over
 * it in depth and layer order. To565 brings each pixel, whatever its format, to R5G6B5 and says
 * whether it is clear. BuildBmp565 wraps the pixels in a bottom-up 16-bit bitmap with colour
 * masks.
 */
#include "editor/MapExport.h"

#include <algorithm>
#include <numeric>

#include "gfx/Rle16.h"
#include "map/Map.h"

namespace editor {

namespace {
void Put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Keeps the top 5, 6 and 5 bits of 8-bit red, green and blue, so (255, 255, 255) packs to 0xFFFF.
uint16_t Pack(uint32_t r8, uint32_t g8, uint32_t b8) {
  return static_cast<uint16_t>((r8 >> 3) << 11 | (g8 >> 2) << 5 | (b8 >> 3));
}
}  // namespace

// Formats without alpha treat a pixel of 0 as clear, so pure black counts as clear there.
uint16_t To565(uint32_t p, uint32_t format, bool* transparent) {
  *transparent = false;
  switch (format) {
    case platform::D3DFMT_R5G6B5:
      *transparent = p == 0;
      return static_cast<uint16_t>(p);
    case platform::D3DFMT_A1R5G5B5:
    case platform::D3DFMT_X1R5G5B5:
      if (format == platform::D3DFMT_A1R5G5B5)
        *transparent = !(p & 0x8000u);
      else
        *transparent = p == 0;
      {
        // Green widens from 5 to 6 bits with its top bit repeated, so white stays white.
        const uint32_t g5 = (p >> 5) & 31u;
        // For 0x7FFF: red 0x7C00 << 1 = 0xF800, green 31 becomes 63 << 5 = 0x07E0, blue stays
        // 0x1F, giving 0xFFFF.
        return static_cast<uint16_t>((p & 0x7C00u) << 1 | (g5 << 1 | g5 >> 4) << 5 | (p & 0x1Fu));
      }
    case platform::D3DFMT_A4R4G4B4:
    case platform::D3DFMT_X4R4G4B4:
      if (format == platform::D3DFMT_A4R4G4B4)
        *transparent = !(p & 0xF000u);
      else
        *transparent = p == 0;
      // Multiplying a 4-bit channel by 17 spreads 0..15 over 0..255 (15 × 17 = 255) before Pack.
      return Pack(((p >> 8) & 15u) * 17, ((p >> 4) & 15u) * 17, (p & 15u) * 17);
    case platform::D3DFMT_A8R8G8B8:
    case platform::D3DFMT_X8R8G8B8:
      *transparent = format == platform::D3DFMT_A8R8G8B8 ? (p >> 24) == 0 : p == 0;
      return Pack((p >> 16) & 255u, (p >> 8) & 255u, p & 255u);
    default:
      *transparent = p == 0;
      return static_cast<uint16_t>(p);
  }
}

std::vector<uint16_t> RenderMapPicture(TMAP& map, std::string* error) {
  const FloorStream& floor = map.Floor;
  const int w = floor.MapWidth, h = floor.MapHeight;
  if (!floor.File || w <= 0 || h <= 0) {
    if (error) *error = "沒有讀入地圖";
    return {};
  }
  std::vector<uint16_t> out(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  const uint32_t format = floor.Dir.Header.Format;
  std::vector<uint8_t> rows;
  std::vector<uint16_t> tile;
  int x = 0, y = 0;
  // Tiles come in row-major order. x steps by the floor's tile width (128 when it is unset) and
  // wraps to the next tile row once it reaches the picture width.
  for (const M16Tile& t : floor.Dir.Tiles) {
    const int tw = static_cast<int>(t.Width), th = static_cast<int>(t.Height);
    rows.resize(t.Size);
    tile.assign(static_cast<size_t>(tw) * static_cast<size_t>(th), 0);
    // The decoded tile's pitch is tw * 2 bytes. Any failed seek, read or decode abandons the whole
    // picture.
    if (std::fseek(floor.File, static_cast<long>(t.Offset), SEEK_SET) != 0 ||
        std::fread(rows.data(), 1, rows.size(), floor.File) != rows.size() ||
        !DecodeRLE16(rows, reinterpret_cast<uint8_t*>(tile.data()), tw, th, tw * 2)) {
      if (error) *error = floor.Name + ": a floor tile cannot be read";
      return {};
    }
    // Tile pixels past the picture's right or bottom edge are dropped. The floor's clear flag is
    // not used, so every floor pixel lands.
    for (int ty = 0; ty < th && y + ty < h; ++ty)
      for (int tx = 0; tx < tw && x + tx < w; ++tx) {
        bool clear = false;
        out[static_cast<size_t>(y + ty) * static_cast<size_t>(w) + static_cast<size_t>(x + tx)] =
            To565(tile[static_cast<size_t>(ty * tw + tx)], format, &clear);
      }
    x += floor.TileWidth > 0 ? floor.TileWidth : 128;
    if (x >= w) {
      x = 0;
      y += floor.TileHeight > 0 ? floor.TileHeight : 128;
    }
  }

  // Objects in draw order: by depth, then by layer.
  const auto& objects = map.Content.Objects;
  std::vector<size_t> order(objects.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // stable_sort keeps list order among objects with equal keys; objects later in the order
  // overwrite earlier ones.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const TObj &oa = objects[a]->Obj, &ob = objects[b]->Obj;
    if (oa.DepthKey != ob.DepthKey) return oa.DepthKey < ob.DepthKey;
    return oa.LayerKey < ob.LayerKey;
  });
  for (const size_t i : order) {
    const TMapObj& m = *objects[i];
    platform::Texture* tex = m.Obj.Texture;
    if (!tex) continue;
    platform::D3DLOCKED_RECT lr;
    // An object whose texture is missing or cannot be locked is left out, not reported.
    if (platform::FAILED(tex->LockRect(0, &lr, nullptr, 0))) continue;
    const int tex_w = static_cast<int>(tex->Width()), tex_h = static_cast<int>(tex->Height());
    const uint32_t tf = tex->Format();
    const int bytes = tf == platform::D3DFMT_A8R8G8B8 || tf == platform::D3DFMT_X8R8G8B8 ? 4 : 2;
    const platform::RECT& s = m.Obj.Src;
    // The source rectangle is clipped to the texture, and ox, oy place its left-top corner at the
    // object's (X, Y).
    const int left = std::max(0, s.left), top = std::max(0, s.top);
    const int right = std::min(tex_w, s.right), bottom = std::min(tex_h, s.bottom);
    const int ox = static_cast<int>(m.X) - s.left, oy = static_cast<int>(m.Y) - s.top;
    for (int sy = top; sy < bottom; ++sy) {
      const int dy = oy + sy;
      if (dy < 0 || dy >= h) continue;
      const auto* row =
          static_cast<const uint8_t*>(lr.pBits) + static_cast<ptrdiff_t>(sy) * lr.Pitch;
      for (int sx = left; sx < right; ++sx) {
        const int dx = ox + sx;
        if (dx < 0 || dx >= w) continue;
        uint32_t p = 0;
        // Texels are put together little-endian from 4 bytes for the 8-bit-channel formats and
        // from 2 bytes for the rest.
        if (bytes == 4)
          p = static_cast<uint32_t>(row[sx * 4]) | static_cast<uint32_t>(row[sx * 4 + 1]) << 8 |
              static_cast<uint32_t>(row[sx * 4 + 2]) << 16 |
              static_cast<uint32_t>(row[sx * 4 + 3]) << 24;
        else
          p = static_cast<uint32_t>(row[sx * 2]) | static_cast<uint32_t>(row[sx * 2 + 1]) << 8;
        bool clear = false;
        const uint16_t c = To565(p, tf, &clear);
        if (!clear)
          out[static_cast<size_t>(dy) * static_cast<size_t>(w) + static_cast<size_t>(dx)] = c;
      }
    }
    tex->UnlockRect(0);
  }
  return out;
}

std::vector<uint8_t> BuildBmp565(int width, int height, const std::vector<uint16_t>& pixels) {
  // Each BMP row is padded to a multiple of 4 bytes: a width of 3 gives 6 bytes and a stride of 8.
  const uint32_t stride = (static_cast<uint32_t>(width) * 2 + 3) & ~3u;
  const uint32_t data = stride * static_cast<uint32_t>(height);
  // The header is the 14-byte file header, the 40-byte info header and three 4-byte colour masks.
  const uint32_t header = 14 + 40 + 12;
  std::vector<uint8_t> b;
  b.reserve(header + data);
  b.push_back('B');
  b.push_back('M');
  Put32(b, header + data);
  Put32(b, 0);
  Put32(b, header);
  Put32(b, 40);
  Put32(b, static_cast<uint32_t>(width));
  Put32(b, static_cast<uint32_t>(height));
  Put16(b, 1);
  Put16(b, 16);
  Put32(b, 3);  // the colour masks follow
  Put32(b, data);
  // 2835 pixels per metre, horizontally and vertically.
  Put32(b, 2835);
  Put32(b, 2835);
  Put32(b, 0);
  Put32(b, 0);
  Put32(b, 0xF800u);
  Put32(b, 0x07E0u);
  Put32(b, 0x001Fu);
  // A positive height means rows are stored bottom-up, so the last row is written first. pixels
  // must hold width × height values.
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x)
      Put16(b,
            pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]);
    for (uint32_t pad = static_cast<uint32_t>(width) * 2; pad < stride; ++pad) b.push_back(0);
  }
  return b;
}

}  // namespace editor
