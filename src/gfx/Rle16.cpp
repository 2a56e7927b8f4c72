/*
 * Decodes and encodes the RLE16 packet format and the .T16 file around it, and edits pixels of
 * locked 16-bit textures. Loading goes through ParseT16, then a texture of the header's size and
 * format, then DecodeRLE16 into its locked level 0. The Fill and Create helpers take the same path
 * with a texture they are given or make. Each of them locks level 0 whole and unlocks it before
 * returning, also when decoding fails.
 */
#include "gfx/Rle16.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "gfx/ResourcePack.h"
#include "platform/Endian.h"
#include "platform/GameFiles.h"
#include "platform/Log.h"

using namespace platform;

bool DecodeRLE16(std::span<const uint8_t> rows, uint8_t* dest, int width, int height, int pitch,
                 std::string* error, size_t* consumed) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  // Zero sizes are allowed: height 0 decodes nothing, and width 0 needs no packets per row.
  if (width < 0 || height < 0) return fail("negative size");
  size_t pos = 0;
  const size_t n = rows.size();
  for (int y = 0; y < height; ++y) {
    // pitch is in bytes here, unlike EncodeRLE16, whose pitch counts pixels.
    uint8_t* row = dest + static_cast<ptrdiff_t>(y) * pitch;
    int x = 0;
    while (x < width) {
      if (pos + 2 > n) return fail("data ends in row " + std::to_string(y));
      const uint16_t w = LoadU16(rows.data() + pos);
      pos += 2;
      // A zero count writes nothing but still consumes its words, so the loop cannot stall: at
      // worst the data runs out.
      const int count = w & 0x7FFF;
      // Keeps every write inside the row, since a packet may end a row but not cross into the
      // next. With width 5, the words 0x8003 0x1234 0x0002 a b write three pixels of 0x1234, then
      // a and b, finishing the row exactly.
      if (count > width - x)
        return fail("packet of " + std::to_string(count) + " pixels runs past row " +
                    std::to_string(y) + " (" + std::to_string(width - x) + " left)");
      if (w & 0x8000) {
        if (pos + 2 > n) return fail("data ends in row " + std::to_string(y));
        // Pixels are copied byte for byte, keeping the file's byte order.
        for (int k = 0; k < count; ++k) std::memcpy(row + 2 * (x + k), rows.data() + pos, 2);
        pos += 2;
      } else {
        if (pos + 2 * static_cast<size_t>(count) > n)
          return fail("data ends in row " + std::to_string(y));
        std::memcpy(row + 2 * x, rows.data() + pos, 2 * static_cast<size_t>(count));
        pos += 2 * static_cast<size_t>(count);
      }
      x += count;
    }
  }
  // Set only on success, to the offset just after the last row's packets.
  if (consumed) *consumed = pos;
  return true;
}

std::vector<uint8_t> EncodeRLE16(const uint16_t* pixels, int width, int height, int pitch) {
  std::vector<uint8_t> out;
  auto word = [&](uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  for (int y = 0; y < height; ++y) {
    const uint16_t* row = pixels + static_cast<ptrdiff_t>(y) * pitch;
    int x = 0;
    while (x < width) {
      int run = 1;
      while (x + run < width && run < 0x7FFF && row[x + run] == row[x]) ++run;
      if (run >= 2) {
        word(static_cast<uint16_t>(0x8000 | run));
        word(row[x]);
        x += run;
        continue;
      }
      int lit = 1;
      // A literal grows until the next two pixels are equal, leaving that pair to start a run: the
      // row A A A B C D D gives a run of 3 A, a literal B C and a run of 2 D.
      while (x + lit < width && lit < 0x7FFF &&
             !(x + lit + 1 < width && row[x + lit] == row[x + lit + 1]))
        ++lit;
      word(static_cast<uint16_t>(lit));
      for (int k = 0; k < lit; ++k) word(row[x + k]);
      x += lit;
    }
  }
  return out;
}

std::optional<T16Image> ParseT16(std::span<const uint8_t> file, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<T16Image> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (file.size() < kT16HeaderSize) return fail("shorter than its 36-byte header");
  T16Image img;
  img.width = LoadU32(file.data() + 4);
  img.height = LoadU32(file.data() + 8);
  img.format = LoadU32(file.data() + 16);
  if (img.width == 0 || img.height == 0 || img.width > 4096 || img.height > 4096)
    return fail("picture size " + std::to_string(img.width) + " x " + std::to_string(img.height) +
                " out of range");
  // rows points into `file`, so the file's bytes must outlive the result.
  img.rows = file.subspan(kT16HeaderSize);
  return img;
}

std::vector<uint8_t> BuildT16(uint32_t width, uint32_t height, uint32_t format,
                              std::span<const uint8_t> rows) {
  // Header bytes other than the three fields stay zero, and nothing is validated.
  std::vector<uint8_t> out(kT16HeaderSize + rows.size(), 0);
  StoreU32(out.data() + 4, width);
  StoreU32(out.data() + 8, height);
  StoreU32(out.data() + 16, format);
  if (!rows.empty()) std::memcpy(out.data() + kT16HeaderSize, rows.data(), rows.size());
  return out;
}

bool FillRLE16Texture(std::span<const uint8_t> rows, int width, int height, Texture* texture) {
  // Requires a 2-byte format and a texture at least the picture's size, so decoding with the
  // lock's pitch stays inside the locked bits.
  if (!texture || BytesPerPixel(texture->Format()) != 2 || width <= 0 || height <= 0 ||
      static_cast<uint32_t>(width) > texture->Width() ||
      static_cast<uint32_t>(height) > texture->Height())
    return false;
  D3DLOCKED_RECT lr;
  if (FAILED(texture->LockRect(0, &lr, nullptr, 0))) return false;
  const bool ok = DecodeRLE16(rows, static_cast<uint8_t*>(lr.pBits), width, height, lr.Pitch);
  // Unlocked whatever the decode result, so rows written before a damaged packet remain.
  texture->UnlockRect(0);
  return ok;
}

bool FillRLE16SurfaceRows(std::span<const uint8_t> rows, int width, int height, Texture* surface) {
  return FillRLE16Texture(rows, width, height, surface);
}

bool FillRLE16Surface(std::span<const uint8_t> image, Texture* surface, int* width_out,
                      int* height_out) {
  auto img = ParseT16(image, nullptr);
  if (!img) return false;
  // The sizes come from the header and are reported even when filling then fails.
  if (width_out) *width_out = static_cast<int>(img->width);
  if (height_out) *height_out = static_cast<int>(img->height);
  return FillRLE16Texture(img->rows, static_cast<int>(img->width), static_cast<int>(img->height),
                          surface);
}

Texture* CreateRLE16Texture(std::span<const uint8_t> rows, int width, int height, uint32_t format) {
  if (width <= 0 || height <= 0 || BytesPerPixel(format) != 2) return nullptr;
  Texture* t =
      Texture::Create(static_cast<uint32_t>(width), static_cast<uint32_t>(height), format, nullptr);
  if (!t) return nullptr;
  // Damaged rows end the decoding, but the rows before them stay: pictures with a bad last
  // packet still show what they hold (new textures start fully transparent).
  FillRLE16Texture(rows, width, height, t);
  return t;
}

Texture* LoadRLE16Texture(const char* path, int* width_out, int* height_out, uint32_t format) {
  if (!path) return nullptr;
  // The archive wins over the disk when both hold the path.
  std::optional<std::vector<uint8_t>> bytes = ReadPackedFile(path);
  if (!bytes && GameRoot) bytes = GameRoot->ReadAll(path);
  if (!bytes) return nullptr;  // a missing picture is simply not drawn
  std::string error;
  auto img = ParseT16(*bytes, &error);
  if (img) {
    // A non-zero format overrides the header's, letting the caller decode into another 16-bit
    // layout.
    const uint32_t fmt = format ? format : img->format;
    if (BytesPerPixel(fmt) != 2) {
      error = "format " + std::to_string(fmt) + " is not a 16-bit format";
    } else {
      Texture* t = Texture::Create(img->width, img->height, fmt, nullptr);
      D3DLOCKED_RECT lr;
      if (t && SUCCEEDED(t->LockRect(0, &lr, nullptr, 0))) {
        const bool ok =
            DecodeRLE16(img->rows, static_cast<uint8_t*>(lr.pBits), static_cast<int>(img->width),
                        static_cast<int>(img->height), lr.Pitch, &error);
        t->UnlockRect(0);
        if (width_out) *width_out = static_cast<int>(img->width);
        if (height_out) *height_out = static_cast<int>(img->height);
        // Damaged rows are reported, and the rows decoded before them are kept.
        if (!ok)
          platform::LogProblem("meridian: \"%s\": %s; the rows after it stay empty\n", path,
                               error.c_str());
        // Returned even after a decode failure, with the sizes set; on every null return the sizes
        // are left untouched.
        return t;
      }
      // Reached when creation or locking failed, and t may be null here.
      delete t;
      error = "no texture of " + std::to_string(img->width) + " x " + std::to_string(img->height);
    }
  }
  platform::LogProblem("meridian: \"%s\": %s\n", path, error.c_str());
  return nullptr;
}

void CopySurfaceRect(Texture* src, const RECT& rect, Texture* dst, int x, int y) {
  // Both surfaces are locked at once, so a copy onto itself is refused.
  if (!src || !dst || src == dst) return;
  const uint32_t sbpp = BytesPerPixel(src->Format()), dbpp = BytesPerPixel(dst->Format());
  // Both surfaces must have the same pixel width. 4-byte pixels are copied unchanged, with no
  // transparency test.
  if (sbpp != dbpp) return;
  // The rectangle is kept inside the source, and the copy inside the destination on all four
  // sides (not only at its bottom), so that nothing is written past a row or the surface.
  RECT r = rect;
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min<int32_t>(r.right, static_cast<int32_t>(src->Width()));
  r.bottom = std::min<int32_t>(r.bottom, static_cast<int32_t>(src->Height()));
  D3DLOCKED_RECT ls, ld;
  if (FAILED(src->LockRect(0, &ls, nullptr, 0))) return;
  if (FAILED(dst->LockRect(0, &ld, nullptr, 0))) {
    src->UnlockRect(0);
    return;
  }
  const uint32_t sf = src->Format();
  const bool to1555 = dst->Format() == D3DFMT_A1R5G5B5;
  for (int sy = r.top; sy < r.bottom; ++sy) {
    const int dy = y + (sy - r.top);
    if (dy < 0) continue;
    // Destination rows only grow with sy, so the first row past the bottom ends the copy.
    if (dy >= static_cast<int>(dst->Height())) break;
    const auto* srow =
        static_cast<const uint8_t*>(ls.pBits) + static_cast<ptrdiff_t>(sy) * ls.Pitch;
    auto* drow = static_cast<uint8_t*>(ld.pBits) + static_cast<ptrdiff_t>(dy) * ld.Pitch;
    for (int sx = r.left; sx < r.right; ++sx) {
      const int dx = x + (sx - r.left);
      if (dx < 0 || dx >= static_cast<int>(dst->Width())) continue;
      if (sbpp == 4) {
        std::memcpy(drow + 4 * dx, srow + 4 * sx, 4);
        continue;
      }
      uint16_t p;
      std::memcpy(&p, srow + 2 * sx, 2);
      if (sf == D3DFMT_X1R5G5B5 || sf == D3DFMT_A1R5G5B5) {
        if ((p & 0x7FFF) == 0) continue;  // black is transparent
      } else if (sf == D3DFMT_A4R4G4B4 || sf == D3DFMT_X4R4G4B4) {
        // Only pixels whose 4-bit alpha is 0xF are copied, and any translucent one is skipped.
        if ((p & 0xF000) != 0xF000) continue;
        // Only opaque pixels get here, so in 1-5-5-5 they keep their alpha bit: without it
        // every copied pixel would come out transparent.
        p = to1555 ? static_cast<uint16_t>(0x8000 | (p & 0x0F00) << 3 | (p & 0x00F0) << 2 |
                                           (p & 0x000F) << 1)
                   : static_cast<uint16_t>((p >> 8) << 12 | (p & 0x00F0) << 3 | (p & 0x000F) << 1);
      }
      // For a 1-5-5-5 destination a 4-4-4-4 pixel has been widened by now: 0xF8C4 became 0x8000 |
      // 0x4000 | 0x0300 | 0x0008 = 0xC308, each 4-bit channel moved to the top of its 5-bit field.
      std::memcpy(drow + 2 * dx, &p, 2);
    }
  }
  dst->UnlockRect(0);
  src->UnlockRect(0);
}

void DrawGridLines(Texture* texture, int width, int height, int step) {
  if (!texture || step <= 0) return;
  const uint32_t bpp = BytesPerPixel(texture->Format());
  // Clamped to the texture, so a larger requested area cannot write past it.
  width = std::min(width, static_cast<int>(texture->Width()));
  height = std::min(height, static_cast<int>(texture->Height()));
  D3DLOCKED_RECT lr;
  if (FAILED(texture->LockRect(0, &lr, nullptr, 0))) return;
  auto* bits = static_cast<uint8_t*>(lr.pBits);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = bits + static_cast<ptrdiff_t>(y) * lr.Pitch;
    // With step 4, rows 3, 7, 11… are zeroed across the width, and every other row has its pixels
    // 3, 7, 11… zeroed.
    if (y % step == step - 1) {
      std::memset(row, 0, static_cast<size_t>(width) * bpp);
      continue;
    }
    for (int x = step - 1; x < width; x += step) std::memset(row + x * bpp, 0, bpp);
  }
  texture->UnlockRect(0);
}
