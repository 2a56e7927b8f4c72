// A texture keeps one copy of its pixels once drawn where the drawing copy holds every bit:
// locking it again must give back exactly the pixels written, in every format, and a draw read
// while it is locked must not take the locker's pixels away.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/Texture.h"

using namespace platform;

namespace {

// 256 × 256 pixels: every 16-bit value once, or for the 32-bit formats values whose alpha byte
// runs through every value with the colour changing beside it.
constexpr uint32_t kSide = 256;

uint32_t Written(uint32_t format, uint32_t i) {
  return BytesPerPixel(format) == 2 ? i : (i << 24) ^ (i * 0x9E3779B1u >> 8);
}

std::unique_ptr<Texture> Filled(uint32_t format) {
  std::unique_ptr<Texture> t(Texture::Create(kSide, kSide, format, nullptr));
  D3DLOCKED_RECT lr;
  EXPECT_EQ(t->LockRect(0, &lr, nullptr, 0), D3D_OK);
  const uint32_t bpp = BytesPerPixel(format);
  for (uint32_t i = 0; i < kSide * kSide; ++i) {
    const uint32_t v = Written(format, i);
    std::memcpy(static_cast<uint8_t*>(lr.pBits) + (i / kSide) * lr.Pitch + (i % kSide) * bpp, &v,
                bpp);
  }
  t->UnlockRect(0);
  return t;
}

uint32_t Expected(uint32_t format, uint32_t v) {
  if (BytesPerPixel(format) == 2) return ExpandPixel16(format, static_cast<uint16_t>(v));
  return format == D3DFMT_X8R8G8B8 ? v | 0xFF000000u : v;
}

const uint32_t kFormats[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5,  D3DFMT_X1R5G5B5,
                             D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_X4R4G4B4};

TEST(TextureCopies, ADrawnTextureLocksBackEveryPixelItWasGiven) {
  for (uint32_t format : kFormats) {
    auto t = Filled(format);
    const uint32_t* argb = t->Argb();
    for (uint32_t i = 0; i < kSide * kSide; ++i)
      ASSERT_EQ(argb[i], Expected(format, Written(format, i))) << FormatName(format) << " " << i;
    // Drawn: one copy where it says everything, both where the stored pixels have unused bits.
    const size_t drawn = size_t{kSide} * kSide * 4;
    EXPECT_EQ(t->HeldBytes(), ArgbHoldsEveryBit(format)
                                  ? drawn
                                  : drawn + size_t{kSide} * kSide * BytesPerPixel(format))
        << FormatName(format);
    // Locked again (a part of it, as the editor does): the words written come back, unused bits
    // and all.
    D3DLOCKED_RECT lr;
    const RECT lower{0, 128, 256, 256};
    ASSERT_EQ(t->LockRect(0, &lr, &lower, 0), D3D_OK) << FormatName(format);
    const uint32_t bpp = BytesPerPixel(format);
    for (uint32_t i = 128 * kSide; i < kSide * kSide; ++i) {
      uint32_t got = 0;
      std::memcpy(
          &got,
          static_cast<const uint8_t*>(lr.pBits) + (i / kSide - 128) * lr.Pitch + (i % kSide) * bpp,
          bpp);
      ASSERT_EQ(got, Written(format, i)) << FormatName(format) << " " << i;
    }
    // A change made now shows in the next draw, and the rest stays.
    std::memset(lr.pBits, 0, bpp);
    t->UnlockRect(0);
    EXPECT_EQ(t->Argb()[128 * kSide], Expected(format, 0)) << FormatName(format);
    EXPECT_EQ(t->Argb()[128 * kSide + 1], Expected(format, Written(format, 128 * kSide + 1)))
        << FormatName(format);
    EXPECT_EQ(t->Argb()[0], Expected(format, Written(format, 0))) << FormatName(format);
  }
}

TEST(TextureCopies, ADrawWhileLockedLeavesTheLockersPixels) {
  for (uint32_t format : kFormats) {
    auto t = Filled(format);
    t->Argb();  // drawn once: the stored pixels go where they can
    D3DLOCKED_RECT lr;
    ASSERT_EQ(t->LockRect(0, &lr, nullptr, 0), D3D_OK);
    t->Argb();                                        // a draw between lock and unlock
    std::memset(lr.pBits, 0, BytesPerPixel(format));  // still the texture's own pixels
    t->UnlockRect(0);
    EXPECT_EQ(t->Argb()[0], Expected(format, 0)) << FormatName(format);
    EXPECT_EQ(t->Argb()[1], Expected(format, Written(format, 1))) << FormatName(format);
  }
}

}  // namespace
