#pragma once
// A texture of the managed pool: its pixels live in system memory in the format it was created
// with and survive every device reset. Drawing reads a decoded ARGB8888 copy, rebuilt after each
// unlock, so that every format samples at the same speed. Where that copy holds every bit of the
// stored pixels (formats without unused bits), the stored pixels are let go once it is built and
// rebuilt from it exactly at the next lock: a texture that is drawn holds one copy, not two.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/D3DTypes.h"

namespace platform {

// Expands one pixel of a 16-bit format to ARGB8888 exactly: 5-bit channels as (v << 3 | v >> 2),
// 6-bit as (v << 2 | v >> 4), 4-bit as v × 17; formats without alpha are opaque.
uint32_t ExpandPixel16(uint32_t format, uint16_t p);
// The table ExpandPixel16 reads, 65536 entries, for loops.
const uint32_t* ExpandTable16(uint32_t format);
// True for the formats whose pixels their ARGB8888 expansion gives back exactly: no unused bits.
bool ArgbHoldsEveryBit(uint32_t format);

class Texture {
 public:
  // Sides must be 1 to 4096 and the format one of the texture formats; Create checks.
  static Texture* Create(uint32_t width, uint32_t height, uint32_t format, HRESULT* result);
  ~Texture() = default;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  HRESULT LockRect(uint32_t level, D3DLOCKED_RECT* locked, const RECT* rect, uint32_t flags);
  HRESULT UnlockRect(uint32_t level);
  HRESULT GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) const;
  uint32_t GetLevelCount() const { return 1; }

  uint32_t Width() const { return width_; }
  uint32_t Height() const { return height_; }
  uint32_t Format() const { return format_; }
  bool Locked() const { return locked_; }

  // The pixels as ARGB8888, width × height, row after row. Valid until the next lock.
  const uint32_t* Argb() const;
  // The bytes of pixels held now, both copies counted.
  size_t HeldBytes() const { return bits_.capacity() + argb_.capacity() * sizeof(uint32_t); }

 private:
  Texture(uint32_t w, uint32_t h, uint32_t format);
  void Decode() const;
  void RestoreBits();

  uint32_t width_, height_, format_;
  uint32_t pitch_;  // bytes
  // The stored pixels; empty while the ARGB8888 copy stands in for them.
  mutable std::vector<uint8_t> bits_;
  bool locked_ = false;
  mutable std::vector<uint32_t> argb_;
  mutable bool dirty_ = true;
};

}  // namespace platform
