// The fast pixel paths give the same bytes as the plain pipeline, for every state they serve.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/ImageIO.h"
#include "platform/Raster.h"
#include "platform/Texture.h"

using namespace platform;

namespace {

PixelState State(uint32_t src, uint32_t dst, bool blend, uint32_t ref) {
  PixelState s;
  s.alpha_test = true;
  s.alpha_func = D3DCMP_GREATEREQUAL;
  s.alpha_ref = ref;
  s.blend = blend;
  s.src_blend = src;
  s.dst_blend = dst;
  s.alpha_op = D3DTOP_MODULATE;
  return s;
}

TEST(Raster, FastPathsMatchThePlainPipeline) {
  struct Case {
    const char* name;
    PixelState state;
  } cases[] = {
      {"source alpha, ref 1", State(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, true, 1)},
      {"source alpha, ref 0", State(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, true, 0)},
      {"source alpha, ref 128", State(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, true, 128)},
      {"additive, ref 1", State(D3DBLEND_INVDESTCOLOR, D3DBLEND_ONE, true, 1)},
      {"additive, ref 0", State(D3DBLEND_INVDESTCOLOR, D3DBLEND_ONE, true, 0)},
      {"no blending, ref 1", State(D3DBLEND_ONE, D3DBLEND_ZERO, false, 1)},
  };
  std::mt19937 rng(1234);
  const int w = 37, h = 5;  // odd widths exercise the ends of the 4-pixel groups
  std::vector<uint32_t> texels(w * h), dst0(w * h);
  for (auto& t : texels) {
    // Many fully clear and fully solid texels, as sprites have, in runs.
    const uint32_t r = rng();
    const uint32_t a = (r & 3) == 0 ? 0 : (r & 3) == 1 ? 255 : (r >> 8) & 255;
    t = a << 24 | (rng() & 0xFFFFFF);
  }
  for (int i = 0; i < 8; ++i) texels[i] = 0x00FFFFFF & rng();                // a clear group
  for (int i = 8; i < 16; ++i) texels[i] = 0xFF000000 | (rng() & 0xFFFFFF);  // a solid group
  for (auto& d : dst0) d = rng();
  std::unique_ptr<Texture> tex(Texture::Create(w, h, D3DFMT_A8R8G8B8, nullptr));
  D3DLOCKED_RECT lr;
  tex->LockRect(0, &lr, nullptr, 0);
  std::memcpy(lr.pBits, texels.data(), texels.size() * 4);
  tex->UnlockRect(0);

  // Both builds of the row loops, as a rectangle and as a quad of two triangles with a depth
  // test (flat depth, less-or-equal, written where the alpha test passes).
  for (RasterKernels kernels : {RasterKernels::kBaseline, RasterKernels::kWide}) {
    if (!UseRasterKernels(kernels)) continue;
    const char* build = kernels == RasterKernels::kWide ? "wide" : "baseline";
    for (const auto& c : cases) {
      for (uint32_t colour : {0xFFFFFFFFu, 0xFF80C040u, 0x7FFFFFFFu, 0x01234567u}) {
        for (bool quad : {false, true}) {
          std::vector<uint32_t> fast = dst0;
          // Every third depth is nearer than the quad, so runs of passing pixels are broken up.
          std::vector<uint16_t> depth(w * h);
          for (int i = 0; i < w * h; ++i) depth[i] = i % 3 == 0 ? 100 : 60000;
          const std::vector<uint16_t> depth0 = depth;
          RasterTarget t;
          t.pixels = fast.data();
          t.pitch = w;
          t.x1 = w;
          t.y1 = h;
          RasterScratch scratch;
          if (quad) {
            t.depth = depth.data();
            PixelState st = c.state;
            st.z_test = st.z_write = true;
            st.cull = D3DCULL_NONE;
            const ScreenVertex tl{0, 0, 0.5, colour, 0, 0}, tr{w, 0, 0.5, colour, 1, 0},
                bl{0, h, 0.5, colour, 0, 1}, br{w, h, 0.5, colour, 1, 1};
            DrawTriangle(t, st, tex.get(), tl, tr, bl, scratch);
            DrawTriangle(t, st, tex.get(), tr, br, bl, scratch);
          } else {
            DrawRect(t, c.state, tex.get(), RECT{0, 0, w, h}, 0, 0, 1, 1, colour, scratch);
          }
          for (int i = 0; i < w * h; ++i) {
            uint32_t expect = dst0[i];
            uint16_t expect_z = depth0[i];
            const bool hidden = quad && depth0[i] < 32768;
            if (!hidden && ReferencePixel(c.state, texels[i], colour, expect) && quad)
              expect_z = 32768;
            if (hidden) expect = dst0[i];
            ASSERT_EQ(fast[i], expect)
                << build << " " << c.name << (quad ? " quad" : " rect") << " colour " << std::hex
                << colour << " pixel " << std::dec << i << " texel " << std::hex << texels[i];
            ASSERT_EQ(depth[i], expect_z) << build << " " << c.name << " pixel " << i;
          }
        }
      }
    }
  }
  UseRasterKernels(RasterKernels::kWide);
}

}  // namespace

// A picture's header can promise any size: one that promises more than a picture may be is
// refused before anything is decoded (a damaged animation asked for 1.3 GB).
TEST(ImageDecode, PicturesThatPromiseTooMuchAreRefusedUnread) {
  auto png = [](uint32_t w, uint32_t h) {
    std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                              0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    for (uint32_t v : {w, h})
      for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
    for (uint8_t v : {8, 6, 0, 0, 0}) b.push_back(v);  // 8-bit RGBA, no interlace
    for (int i = 0; i < 4; ++i) b.push_back(0);        // the chunk's check value
    return b;
  };
  for (uint32_t side : {8193u, 100000u, 0x7FFFFFFFu}) {
    std::string error;
    EXPECT_FALSE(platform::DecodeImage(png(side, 2), &error)) << side;
    if (side < 1u << 24) {  // beyond that the decoder's own limit answers first
      EXPECT_NE(error.find("more than the 8192"), std::string::npos) << error;
    }
    EXPECT_FALSE(platform::DecodeImage(png(2, side), &error)) << side;
  }
}
