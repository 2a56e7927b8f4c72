/*
 * Stores texture pixels in the format they were created in and serves a decoded ARGB8888 copy for
 * drawing. LockRect hands out a pointer into the stored bytes and marks the copy dirty, and Argb
 * decodes lazily on the next read. For 16-bit formats the decode goes through a table of 65536
 * entries per format. For formats whose expansion loses nothing, Decode frees the stored bytes and
 * LockRect rebuilds them with Pack.
 */
#include "platform/Texture.h"

#include <array>
#include <cstring>
#include <memory>

namespace platform {

// 0 marks a format no texture may have; Create rejects it, so pitch and offsets are never computed
// from a zero size.
uint32_t BytesPerPixel(uint32_t format) {
  switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
      return 4;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
      return 2;
    default:
      return 0;
  }
}

const char* FormatName(uint32_t format) {
  switch (format) {
    case D3DFMT_A8R8G8B8:
      return "A8R8G8B8";
    case D3DFMT_X8R8G8B8:
      return "X8R8G8B8";
    case D3DFMT_R5G6B5:
      return "R5G6B5";
    case D3DFMT_X1R5G5B5:
      return "X1R5G5B5";
    case D3DFMT_A1R5G5B5:
      return "A1R5G5B5";
    case D3DFMT_A4R4G4B4:
      return "A4R4G4B4";
    case D3DFMT_X4R4G4B4:
      return "X4R4G4B4";
    case D3DFMT_D16:
      return "D16";
    default:
      return "unknown";
  }
}

namespace {
// Repeats the top bits into the low ones so that both ends of the range meet: 31 gives 248 | 7 =
// 255, 16 gives 128 | 4 = 132, and 0 gives 0.
constexpr uint32_t Five(uint32_t v) {
  return (v << 3) | (v >> 2);
}
constexpr uint32_t Six(uint32_t v) {
  return (v << 2) | (v >> 4);
}
constexpr uint32_t Four(uint32_t v) {
  // 15 × 17 = 255, and each 4-bit step lands 17 apart.
  return v * 17;
}
constexpr uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return a << 24 | r << 16 | g << 8 | b;
}

uint32_t Expand(uint32_t format, uint32_t p) {
  switch (format) {
    case D3DFMT_R5G6B5:
      return Argb(255, Five(p >> 11), Six((p >> 5) & 63), Five(p & 31));
    case D3DFMT_X1R5G5B5:
      return Argb(255, Five((p >> 10) & 31), Five((p >> 5) & 31), Five(p & 31));
    case D3DFMT_A1R5G5B5:
      return Argb((p & 0x8000) ? 255 : 0, Five((p >> 10) & 31), Five((p >> 5) & 31), Five(p & 31));
    case D3DFMT_A4R4G4B4:
      return Argb(Four(p >> 12), Four((p >> 8) & 15), Four((p >> 4) & 15), Four(p & 15));
    case D3DFMT_X4R4G4B4:
      return Argb(255, Four((p >> 8) & 15), Four((p >> 4) & 15), Four(p & 15));
    default:
      return 0;
  }
}

using Table = std::array<uint32_t, 65536>;
// Each table takes 65536 × 4 bytes, or 256 KiB, and is filled once by running Expand over every
// 16-bit value.
const Table* BuildTable(uint32_t format) {
  auto* t = new Table;
  for (uint32_t p = 0; p < 65536; ++p) (*t)[p] = Expand(format, p);
  return t;
}
}  // namespace

const uint32_t* ExpandTable16(uint32_t format) {
  // Built on first use, one per format, kept for the life of the program.
  static const Table* tables[5] = {};
  int slot;
  switch (format) {
    case D3DFMT_R5G6B5:
      slot = 0;
      break;
    case D3DFMT_X1R5G5B5:
      slot = 1;
      break;
    case D3DFMT_A1R5G5B5:
      slot = 2;
      break;
    case D3DFMT_A4R4G4B4:
      slot = 3;
      break;
    case D3DFMT_X4R4G4B4:
      slot = 4;
      break;
    default:
      return nullptr;
  }
  if (!tables[slot]) tables[slot] = BuildTable(format);
  return tables[slot]->data();
}

uint32_t ExpandPixel16(uint32_t format, uint16_t p) {
  return Expand(format, p);
}

// The X formats are left out: decoding drops or forces their unused bits, so the stored bytes
// could not be rebuilt from the copy.
bool ArgbHoldsEveryBit(uint32_t format) {
  return format == D3DFMT_A8R8G8B8 || format == D3DFMT_R5G6B5 || format == D3DFMT_A1R5G5B5 ||
         format == D3DFMT_A4R4G4B4;
}

namespace {
// The inverse of Expand for the formats ArgbHoldsEveryBit names: each expanded channel keeps the
// stored bits at its top.
uint16_t Pack(uint32_t format, uint32_t argb) {
  const uint32_t a = argb >> 24, r = (argb >> 16) & 255, g = (argb >> 8) & 255, b = argb & 255;
  switch (format) {
    case D3DFMT_R5G6B5:
      // Keeping only the top bits undoes Expand exactly: Five(v) >> 3 is v again, so 255 >> 3
      // gives back 31.
      return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
    case D3DFMT_A1R5G5B5:
      return static_cast<uint16_t>((a >> 7) << 15 | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
    case D3DFMT_A4R4G4B4:
      return static_cast<uint16_t>((a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | (b >> 4));
    default:
      return 0;
  }
}
}  // namespace

// Rows are packed with no padding, so the pitch is width × bytes per pixel, and the buffer starts
// zeroed.
Texture::Texture(uint32_t w, uint32_t h, uint32_t format)
    : width_(w), height_(h), format_(format), pitch_(w * BytesPerPixel(format)) {
  bits_.assign(static_cast<size_t>(pitch_) * h, 0);
}

Texture* Texture::Create(uint32_t width, uint32_t height, uint32_t format, HRESULT* result) {
  HRESULT hr = D3D_OK;
  Texture* t = nullptr;
  if (width == 0 || height == 0 || width > 4096 || height > 4096) {
    hr = D3DERR_INVALIDCALL;
  } else if (BytesPerPixel(format) == 0) {
    hr = D3DERR_WRONGTEXTUREFORMAT;
  } else {
    t = new Texture(width, height, format);
  }
  if (result) *result = hr;
  return t;
}

HRESULT Texture::LockRect(uint32_t level, D3DLOCKED_RECT* locked, const RECT* rect, uint32_t) {
  // Only level 0 exists and only one lock may be open at a time; a second LockRect before
  // UnlockRect fails.
  if (level != 0 || !locked || locked_) return D3DERR_INVALIDCALL;
  uint32_t x = 0, y = 0;
  if (rect) {
    if (rect->left < 0 || rect->top < 0 || rect->right > static_cast<int32_t>(width_) ||
        rect->bottom > static_cast<int32_t>(height_) || rect->left >= rect->right ||
        rect->top >= rect->bottom)
      return D3DERR_INVALIDCALL;
    x = static_cast<uint32_t>(rect->left);
    y = static_cast<uint32_t>(rect->top);
  }
  // After a lossless Decode the stored bytes are gone, so they are packed back from the ARGB copy
  // before the pointer is handed out.
  if (bits_.empty()) RestoreBits();
  locked_ = true;
  dirty_ = true;
  locked->Pitch = static_cast<int32_t>(pitch_);
  // For an R5G6B5 texture 10 pixels wide (pitch 20), a rect at left 3 and top 2 points 2 × 20 + 3
  // × 2 = 46 bytes in.
  locked->pBits = bits_.data() + static_cast<size_t>(y) * pitch_ + x * BytesPerPixel(format_);
  return D3D_OK;
}

HRESULT Texture::UnlockRect(uint32_t level) {
  if (level != 0 || !locked_) return D3DERR_INVALIDCALL;
  locked_ = false;
  // A draw between lock and unlock decoded pixels the locker may have changed since.
  dirty_ = true;
  return D3D_OK;
}

HRESULT Texture::GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) const {
  if (level != 0 || !desc) return D3DERR_INVALIDCALL;
  desc->Format = format_;
  desc->Width = width_;
  desc->Height = height_;
  return D3D_OK;
}

void Texture::Decode() const {
  const size_t n = static_cast<size_t>(width_) * height_;
  argb_.resize(n);
  // 32-bit stored pixels are copied whole, and X8R8G8B8 then has its top byte forced to opaque.
  if (format_ == D3DFMT_A8R8G8B8) {
    std::memcpy(argb_.data(), bits_.data(), n * 4);
  } else if (format_ == D3DFMT_X8R8G8B8) {
    std::memcpy(argb_.data(), bits_.data(), n * 4);
    for (auto& p : argb_) p |= 0xFF000000u;
  } else {
    const uint32_t* table = ExpandTable16(format_);
    for (uint32_t y = 0; y < height_; ++y) {
      const uint8_t* row = bits_.data() + static_cast<size_t>(y) * pitch_;
      uint32_t* out = argb_.data() + static_cast<size_t>(y) * width_;
      for (uint32_t x = 0; x < width_; ++x) {
        uint16_t p;
        std::memcpy(&p, row + x * 2, 2);
        out[x] = table[p];
      }
    }
  }
  dirty_ = false;
  // The copy now says all the stored pixels say; they come back from it at the next lock. Not
  // while locked: the locker still writes through its pointer.
  if (ArgbHoldsEveryBit(format_) && !locked_) std::vector<uint8_t>().swap(bits_);
}

void Texture::RestoreBits() {
  // Reached only with bits_ empty, which Decode leaves only for ArgbHoldsEveryBit formats, so the
  // branches below cover every case that arrives here.
  bits_.resize(static_cast<size_t>(pitch_) * height_);
  if (format_ == D3DFMT_A8R8G8B8) {
    std::memcpy(bits_.data(), argb_.data(), bits_.size());
    return;
  }
  for (uint32_t y = 0; y < height_; ++y) {
    const uint32_t* in = argb_.data() + static_cast<size_t>(y) * width_;
    uint8_t* row = bits_.data() + static_cast<size_t>(y) * pitch_;
    for (uint32_t x = 0; x < width_; ++x) {
      const uint16_t p = Pack(format_, in[x]);
      std::memcpy(row + x * 2, &p, 2);
    }
  }
}

// Decodes only on the first call or when a lock has happened since the last decode.
const uint32_t* Texture::Argb() const {
  if (dirty_) Decode();
  return argb_.data();
}

}  // namespace platform
