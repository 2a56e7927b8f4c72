// The render device's drawing contract, pixel for pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/HeadlessHost.h"
#include "platform/RenderDevice.h"
#include "platform/Sprite.h"
#include "platform/Texture.h"

using namespace platform;

namespace {

// Each test gets an 800 × 600 ARGB back buffer with a 16-bit depth buffer, a sprite and an
// orthographic projection. The base states are set, colour is cleared to kBack and depth to 1.0,
// and a scene is open. Members are destroyed in reverse order, so host_ outlives the device built
// on it, and TearDown releases the sprite before the device.
class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    d3d_.reset(Direct3DCreate8(D3D_SDK_VERSION, &host_));
    ASSERT_TRUE(d3d_);
    params_.BackBufferWidth = 800;
    params_.BackBufferHeight = 600;
    params_.BackBufferFormat = D3DFMT_A8R8G8B8;
    params_.EnableAutoDepthStencil = 1;
    params_.AutoDepthStencilFormat = D3DFMT_D16;
    RenderDevice* dev = nullptr;
    ASSERT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, &host_, 0, &params_, &dev), D3D_OK);
    dev_.reset(dev);
    Sprite* s = nullptr;
    ASSERT_EQ(D3DXCreateSprite(dev, &s), D3D_OK);
    sprite_.reset(s);
    D3DMATRIX proj;
    // An 800 × 600 orthographic view with its origin at the screen centre and depths from 0 to 1.
    // This is why Quad sends (x − 400, 300 − y), and why a depth above 1 lies beyond the far
    // plane.
    D3DXMatrixOrthoLH(&proj, 800, 600, 0, 1);
    dev_->SetTransform(D3DTS_PROJECTION, &proj);
    dev_->SetVertexShader(D3DFVF_QUADVERTEX);
    BaseStates();
    // Depth is cleared to 1.0, so quads drawn at z = 1.0 still pass the less-or-equal test.
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBack, 1.0f, 0);
    dev_->BeginScene();
  }
  // The engine's base state: alpha test >= 1, source-alpha blend, depth test less-or-equal.
  void BaseStates() {
    dev_->SetRenderState(D3DRS_LIGHTING, 0);
    dev_->SetRenderState(D3DRS_ZENABLE, 1);
    dev_->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    dev_->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    dev_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    dev_->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
    dev_->SetRenderState(D3DRS_ALPHAREF, 1);
    dev_->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    dev_->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    dev_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    dev_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    dev_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  }
  void TearDown() override {
    sprite_.reset();
    dev_.reset();
  }

  // The framebuffer is row-major, 800 pixels to a row, one ARGB word per pixel.
  uint32_t Px(int x, int y) const { return dev_->Framebuffer()[y * 800 + x]; }

  // A texture whose pixel (x, y) is given by `f`, in A8R8G8B8.
  template <typename F>
  std::unique_ptr<Texture> Tex(uint32_t w, uint32_t h, F f, uint32_t format = D3DFMT_A8R8G8B8) {
    std::unique_ptr<Texture> t(Texture::Create(w, h, format, nullptr));
    D3DLOCKED_RECT lr;
    EXPECT_EQ(t->LockRect(0, &lr, nullptr, 0), D3D_OK);
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x) {
        // Rows lie Pitch bytes apart, and Pitch can exceed width × bytes per pixel, so each row is
        // addressed from pBits.
        auto* row = static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch;
        if (BytesPerPixel(format) == 4) {
          reinterpret_cast<uint32_t*>(row)[x] = f(x, y);
        } else {
          // For 16-bit formats, only the low half of f's result is stored.
          reinterpret_cast<uint16_t*>(row)[x] = static_cast<uint16_t>(f(x, y));
        }
      }
    t->UnlockRect(0);
    return t;
  }

  void DrawSpr(const Texture* t, float x, float y, uint32_t colour, float sx = 1, float sy = 1,
               const RECT* src = nullptr) {
    // Scale sits on the diagonal and translation in row 3, as in Direct3D's row-vector matrices.
    D3DMATRIX m = IdentityMatrix();
    m.m[0][0] = sx;
    m.m[1][1] = sy;
    m.m[3][0] = x;
    m.m[3][1] = y;
    sprite_->Begin();
    sprite_->DrawTransform(t, src, &m, colour);
    sprite_->End();
  }

  // The quad the engine draws: a strip of two triangles, positions sent as (x - 400, 300 - y).
  void Quad(float x0, float y0, float x1, float y1, float z, uint32_t colour, Texture* t,
            float uL = 0, float vT = 0, float uR = 1, float vB = 1) {
    // The corners go in the order top left, top right, bottom left, bottom right, which splits the
    // strip into two triangles over the rectangle; 300 − y turns screen rows downwards into view
    // space upwards.
    QuadVertex v[4] = {{x0 - 400, 300 - y0, z, colour, uL, vT},
                       {x1 - 400, 300 - y0, z, colour, uR, vT},
                       {x0 - 400, 300 - y1, z, colour, uL, vB},
                       {x1 - 400, 300 - y1, z, colour, uR, vB}};
    dev_->SetTexture(0, t);
    dev_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(QuadVertex));
  }

  // The background colour differs from every colour the tests draw, so any touched pixel shows.
  static constexpr uint32_t kBack = 0xFF010000u;
  HeadlessHost host_;
  std::unique_ptr<Direct3D> d3d_;
  D3DPRESENT_PARAMETERS params_;
  std::unique_ptr<RenderDevice> dev_;
  std::unique_ptr<Sprite> sprite_;
};

TEST_F(DeviceTest, SpriteAtScaleOnePlacesEveryTexelOnItsPixel) {
  // Red carries x and green carries y, so each pixel names the texel it came from.
  auto t = Tex(4, 3, [](uint32_t x, uint32_t y) { return 0xFF000000u | (x << 16) | (y << 8) | 7; });
  DrawSpr(t.get(), 10, 20, 0xFFFFFFFF);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(Px(10 + x, 20 + y), 0xFF000000u | (x << 16) | (y << 8) | 7) << x << "," << y;
  EXPECT_EQ(Px(9, 20), kBack);
  EXPECT_EQ(Px(14, 20), kBack);
  EXPECT_EQ(Px(10, 23), kBack);
}

TEST_F(DeviceTest, SpriteSourceRectangleAndScaling) {
  auto t = Tex(4, 4, [](uint32_t x, uint32_t y) { return 0xFF000000u | (x * 16 + y); });
  // RECT's right and bottom are exclusive.
  RECT r{1, 2, 3, 4};  // texels x 1..2, y 2..3
  DrawSpr(t.get(), 100, 100, 0xFFFFFFFF, 2.0f, 3.0f, &r);
  // Each texel covers 2 x 3 pixels; the 2 x 2 texel rectangle covers 4 x 6.
  EXPECT_EQ(Px(100, 100), 0xFF000000u | (1 * 16 + 2));
  EXPECT_EQ(Px(101, 102), 0xFF000000u | (1 * 16 + 2));
  EXPECT_EQ(Px(102, 100), 0xFF000000u | (2 * 16 + 2));
  EXPECT_EQ(Px(103, 105), 0xFF000000u | (2 * 16 + 3));
  EXPECT_EQ(Px(104, 100), kBack);
  EXPECT_EQ(Px(100, 106), kBack);
}

TEST_F(DeviceTest, ColourModulatesTexelsAndAlphaBlends) {
  auto t = Tex(1, 1, [](uint32_t, uint32_t) { return 0xFFFF8040u; });
  // Each channel is multiplied by 0x80 / 255, rounded: 0x80 × 0x80 / 255 ≈ 64.3, which gives 0x40.
  DrawSpr(t.get(), 0, 0, 0xFF808080);  // half of each channel, rounded
  EXPECT_EQ(Px(0, 0), 0xFF804020u);
  // Half alpha over the background: (s × a + d × (255 − a)) / 255, rounded.
  DrawSpr(t.get(), 1, 0, 0x80FFFFFF);
  const uint32_t a = 0x80;
  auto mix = [&](uint32_t s, uint32_t d) { return (s * a + d * (255 - a) + 127) / 255; };
  // Alpha is blended too: source alpha 0x80 over the background's 0xFF. Red blends texel 0xFF over
  // the background's 0x01; green and blue blend over 0.
  EXPECT_EQ(Px(1, 0),
            (mix(0x80, 0xFF) << 24) | (mix(0xFF, 0x01) << 16) | (mix(0x80, 0) << 8) | mix(0x40, 0));
}

TEST_F(DeviceTest, AlphaTestAtRefOneDropsOnlyFullyTransparentTexels) {
  // Blending is off, so the texel that passes is written unchanged, alpha 0x01 included.
  auto t = Tex(2, 1, [](uint32_t x, uint32_t) { return x == 0 ? 0x00FFFFFFu : 0x01FFFFFFu; });
  dev_->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
  Quad(0, 0, 2, 1, 1.0f, 0xFFFFFFFF, t.get());
  EXPECT_EQ(Px(0, 0), kBack);        // alpha 0: discarded
  EXPECT_EQ(Px(1, 0), 0x01FFFFFFu);  // alpha 1 passes the test (no blending here)
}

TEST_F(DeviceTest, AdditiveBlendIsInverseDestinationColourPlusDestination) {
  // Only colour is cleared; depth stays at 1.0 from SetUp.
  dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF404040u, 1.0f, 0);
  dev_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_INVDESTCOLOR);
  dev_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  auto t = Tex(1, 1, [](uint32_t, uint32_t) { return 0xFF80FF00u; });
  Quad(0, 0, 1, 1, 1.0f, 0xFFFFFFFF, t.get());
  // s × (255 − d) / 255 + d per channel.
  auto add = [](uint32_t s, uint32_t d) { return (s * (255 - d) + 127) / 255 + d; };
  EXPECT_EQ(Px(0, 0), (add(0xFF, 0xFF) << 24) | (add(0x80, 0x40) << 16) | (add(0xFF, 0x40) << 8) |
                          add(0, 0x40));
}

TEST_F(DeviceTest, TexturedQuadMapsUvPointSampled) {
  // A 2 × 2 texture over a 4 × 4 quad puts each texel on 2 × 2 pixels, so (13, 10) samples texel
  // (1, 0).
  auto t = Tex(2, 2, [](uint32_t x, uint32_t y) { return 0xFF000000u | (x << 16) | (y << 8); });
  Quad(10, 10, 14, 14, 1.0f, 0xFFFFFFFF, t.get());
  EXPECT_EQ(Px(10, 10), 0xFF000000u);
  EXPECT_EQ(Px(13, 10), 0xFF010000u);
  EXPECT_EQ(Px(10, 13), 0xFF000100u);
  EXPECT_EQ(Px(13, 13), 0xFF010100u);
  EXPECT_EQ(Px(14, 10), kBack);
  EXPECT_EQ(Px(10, 14), kBack);
  // Half the texture stretched over the same quad.
  Quad(20, 10, 24, 14, 1.0f, 0xFFFFFFFF, t.get(), 0.5f, 0, 1, 1);
  EXPECT_EQ(Px(20, 10), 0xFF010000u);
}

TEST_F(DeviceTest, QuadsAtTheScreenEdgesAreClipped) {
  // primitives counts triangles: the two quads add 4 even though both are mostly off screen.
  const uint64_t before = dev_->Stats().primitives;
  // With no texture, the vertex colour alone is drawn.
  Quad(-50, -50, 10, 10, 1.0f, 0xFF00FF00, nullptr);
  EXPECT_EQ(Px(0, 0), 0xFF00FF00u);
  EXPECT_EQ(Px(9, 9), 0xFF00FF00u);
  EXPECT_EQ(Px(10, 10), kBack);
  Quad(790, 590, 900, 700, 1.0f, 0xFF0000FF, nullptr);
  EXPECT_EQ(Px(799, 599), 0xFF0000FFu);
  EXPECT_EQ(dev_->Stats().primitives, before + 4);
}

TEST_F(DeviceTest, SpritesAreClippedAtTheEdges) {
  auto t = Tex(8, 8, [](uint32_t, uint32_t) { return 0xFFFFFFFFu; });
  // The 8 × 8 sprite at −4 covers pixels 0–3; the one at 796 covers 796–799.
  DrawSpr(t.get(), -4, -4, 0xFFFFFFFF);
  DrawSpr(t.get(), 796, 596, 0xFFFFFFFF);
  EXPECT_EQ(Px(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(Px(3, 3), 0xFFFFFFFFu);
  EXPECT_EQ(Px(4, 4), kBack);
  EXPECT_EQ(Px(799, 599), 0xFFFFFFFFu);
  EXPECT_EQ(Px(795, 599), kBack);
}

// A quad at z 0.5 writes its depth, so the later quad at 1.0 fails there while 0.25 passes.
TEST_F(DeviceTest, DepthTestKeepsNearerQuads) {
  dev_->SetRenderState(D3DRS_ZENABLE, 1);
  Quad(0, 0, 4, 4, 0.5f, 0xFFFF0000, nullptr);
  Quad(0, 0, 4, 4, 1.0f, 0xFF00FF00, nullptr);  // farther: hidden
  EXPECT_EQ(Px(1, 1), 0xFFFF0000u);
  Quad(0, 0, 4, 4, 0.25f, 0xFF0000FF, nullptr);  // nearer: drawn
  EXPECT_EQ(Px(1, 1), 0xFF0000FFu);
  Quad(8, 0, 12, 4, 1.0f, 0xFF00FF00, nullptr);  // at the cleared depth: less-or-equal passes
  EXPECT_EQ(Px(9, 1), 0xFF00FF00u);
}

// Quads that the device draws as rectangles give exactly the pixels, depths and pixel counts of
// the two triangles they stand for; quads that are not exactly that stay triangles. Each case is
// drawn both ways in both builds of the row loops, over varied colours and depths.
TEST_F(DeviceTest, QuadsDrawnAsRectanglesMatchTheirTriangles) {
  // A fixed seed makes every failure repeat exactly.
  std::mt19937 rng(77);
  // Clear, solid and partly clear texels in varied colours.
  auto texel = [&](uint32_t, uint32_t) {
    // A third of the texels are fully clear, a third solid and a third of random alpha, so that
    // the alpha test, plain writes and blending all occur.
    const uint32_t r = rng(), a = r % 3 == 0 ? 0 : r % 3 == 1 ? 255 : (r >> 8) & 255;
    return a << 24 | (rng() & 0xFFFFFF);
  };
  auto tex = Tex(64, 32, texel);
  auto tall = Tex(64, 48, texel);
  auto narrow = Tex(3, 4, texel);
  std::vector<uint32_t> backdrop(800 * 600);
  // A random backdrop makes blends read varied destinations and makes any stray write visible.
  for (auto& p : backdrop) p = rng();
  // Every third column nearer than the quads and a block farther, so that depth runs break up.
  std::vector<RECT> near_columns;
  // One-pixel columns at every third x later get depth 0.25, nearer than the quads' 0.5, so they
  // break each row into runs.
  for (int x = 0; x < 800; x += 3) near_columns.push_back(RECT{x, 0, x + 1, 600});
  const RECT far_block{0, 300, 800, 600};

  using Corners = std::array<QuadVertex, 4>;
  // A rectangle in screen pixels in strip order, texture coordinates (u0, v0) at the top left.
  auto rect = [](float x0, float y0, float x1, float y1, float z = 0.5f, float u0 = 0, float v0 = 0,
                 float u1 = 1, float v1 = 1) {
    const uint32_t c = 0xFFC0A080u;
    return Corners{{{x0 - 400, 300 - y0, z, c, u0, v0},
                    {x1 - 400, 300 - y0, z, c, u1, v0},
                    {x0 - 400, 300 - y1, z, c, u0, v1},
                    {x1 - 400, 300 - y1, z, c, u1, v1}}};
  };
  // The corners are taken by value: the change is made to a copy, which is returned.
  auto with = [](Corners v, void (*change)(Corners&)) {
    change(v);
    return v;
  };
  RenderDevice* dev = dev_.get();
  auto strip = [dev](const Corners& v, Texture* t, uint32_t triangles = 2) {
    dev->SetTexture(0, t);
    dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, triangles, v.data(), sizeof(QuadVertex));
  };
  // DrawSpriteQuad is given the top 24 texel rows and a tinting colour, through a 2 × 2 matrix
  // plus translation.
  auto sprite = [dev](Texture* t, float m00, float m01, float m10, float m11, float x, float y) {
    D3DMATRIX m = IdentityMatrix();
    m.m[0][0] = m00, m.m[0][1] = m01, m.m[1][0] = m10, m.m[1][1] = m11;
    m.m[3][0] = x, m.m[3][1] = y;
    dev->DrawSpriteQuad(t, RECT{0, 0, static_cast<int32_t>(t->Width()), 24}, m, 0xC0FFE0C0u);
  };
  auto additive = [dev] {
    dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_INVDESTCOLOR);
    dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  };

  // rects is the number of rectangle draws expected when the fast way is allowed; draws says
  // whether the triangles change any pixel at all.
  struct Case {
    const char* name;
    std::function<void()> draw;
    int rects;          // pairs expected to go the rectangle way
    bool draws = true;  // whether any pixel changes
  } cases[] = {
      {"glow, additive, depth tested", [&] { additive(), strip(rect(10, 20, 74, 52), tex.get()); },
       1},
      {"panel at a fractional place, modulated by half alpha",
       [&] {
         Corners v = rect(10.5f, 20.25f, 74.5f, 52.25f);
         for (auto& c : v) c.colour = 0x80FFC080u;
         strip(v, tex.get());
       },
       1},
      {"part of the texture",
       [&] { strip(rect(100, 50, 132, 66, 0.5f, .25f, .25f, .75f, .75f), tex.get()); }, 1},
      {"over the top left corner", [&] { strip(rect(-20, -10, 44, 22), tex.get()); }, 1},
      {"over the bottom right corner", [&] { strip(rect(770, 580, 834, 612), tex.get()); }, 1},
      {"flat colour", [&] { strip(rect(200, 250, 420, 380), nullptr); }, 1},
      {"depth test greater, no depth writes",
       [&] {
         dev->SetRenderState(D3DRS_ZFUNC, D3DCMP_GREATER);
         dev->SetRenderState(D3DRS_ZWRITEENABLE, 0);
         strip(rect(200, 250, 264, 282), tex.get());
       },
       1},
      {"texture stage outside the fast paths",
       [&] {
         dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
         strip(rect(200, 250, 264, 282), tex.get());
       },
       1},
      {"no depth test",
       [&] {
         dev->SetRenderState(D3DRS_ZENABLE, 0);
         strip(rect(200, 250, 264, 282), tex.get());
       },
       1},
      {"wound the other way, no culling",
       [&] {
         dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
         strip(with(rect(300, 100, 364, 132),
                    [](Corners& v) { std::swap(v[0], v[1]), std::swap(v[2], v[3]); }),
               tex.get());
       },
       1},
      {"two triangles of a list",
       [&] {
         const Corners v = rect(300, 100, 364, 132);
         // The list repeats the strip's two triangles, so it must count as the same rectangle.
         const QuadVertex list[6] = {v[0], v[1], v[2], v[2], v[1], v[3]};
         dev->SetTexture(0, tex.get());
         dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, list, sizeof(QuadVertex));
       },
       1},
      {"three triangles of a strip",
       [&] {
         // A third triangle needs a fifth corner; it repeats the last, so the triangle is empty.
         const Corners v = rect(300, 100, 364, 132);
         // The fifth corner repeats the fourth, so the third triangle (2, 3, 3) has no area.
         const QuadVertex five[5] = {v[0], v[1], v[2], v[3], v[3]};
         dev->SetTexture(0, tex.get());
         dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 3, five, sizeof(QuadVertex));
       },
       1},
      {"sprite quad at scale one", [&] { sprite(tex.get(), 1, 0, 0, 1, 100, 50); }, 1},
      // Not exactly a rectangle of one texel a pixel, or not one the triangles would draw so.
      {"two texels a pixel", [&] { strip(rect(100, 50, 132, 66), tex.get()); }, 0},
      {"mirrored", [&] { strip(rect(100, 50, 164, 82, 0.5f, 1, 0, 0, 1), tex.get()); }, 0},
      // The triangles' own arithmetic puts the first column, or the first row, a hair below
      // zero and wraps it: drawn as the triangles draw it.
      {"three texels wide at x = 5", [&] { strip(rect(5, 50, 8, 54), narrow.get()); }, 0},
      {"48 texels high at y = 20", [&] { strip(rect(10, 20, 74, 68), tall.get()); }, 0},
      {"shaded corners",
       [&] {
         strip(with(rect(100, 50, 164, 82), [](Corners& v) { v[3].colour = 0xFF102030u; }),
               tex.get());
       },
       0},
      {"sloped depth",
       [&] { strip(with(rect(100, 50, 164, 82), [](Corners& v) { v[3].z = 0.25f; }), tex.get()); },
       0},
      {"not a rectangle",
       [&] { strip(with(rect(100, 50, 164, 82), [](Corners& v) { v[3].x += 1; }), tex.get()); }, 0},
      {"clipped by the far plane", [&] { strip(rect(100, 50, 164, 82, 1.5f), tex.get()); }, 0,
       false},
      {"culled",
       [&] {
         dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
         strip(rect(100, 50, 164, 82), tex.get());
       },
       0, false},
      {"sprite quad mirrored", [&] { sprite(tex.get(), -1, 0, 0, 1, 164, 50); }, 0},
      {"sprite quad turned", [&] { sprite(tex.get(), 0, 1, -1, 0, 100, 50); }, 0},
      {"sprite quad between pixels", [&] { sprite(tex.get(), 1, 0, 0, 1, 100.3f, 50); }, 0},
  };

  // UseRasterKernels returns false when a build of the row loops is unavailable, and that build is
  // skipped.
  for (RasterKernels kernels : {RasterKernels::kBaseline, RasterKernels::kWide}) {
    if (!UseRasterKernels(kernels)) continue;
    const char* build = kernels == RasterKernels::kWide ? "wide" : "baseline";
    for (const Case& c : cases) {
      std::vector<uint32_t> pixels[2];
      std::vector<uint16_t> depth[2];
      uint64_t rects[2], covered[2];
      for (int way = 0; way < 2; ++way) {
        // Way 0 allows the rectangle path and way 1 forces triangles. Both start from the same
        // backdrop and depth layout, so their results must be identical.
        UseRectQuads(way == 0);
        std::copy(backdrop.begin(), backdrop.end(), dev->MutableFramebuffer());
        // The order matters because later clears overwrite earlier ones: 0.75 everywhere, then 1.0
        // over the bottom half, then 0.25 in the columns.
        dev->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 0.75f, 0);
        dev->Clear(1, &far_block, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        dev->Clear(static_cast<uint32_t>(near_columns.size()), near_columns.data(),
                   D3DCLEAR_ZBUFFER, 0, 0.25f, 0);
        // Both ways must start from the same states, whatever the previous draw changed.
        BaseStates();
        const DeviceStats before = dev->Stats();
        c.draw();
        // Only the increase in the counters during this one draw is compared.
        rects[way] = dev->Stats().rect_quads - before.rect_quads;
        covered[way] = dev->Stats().pixels - before.pixels;
        pixels[way].assign(dev->Framebuffer(), dev->Framebuffer() + 800 * 600);
        depth[way].assign(dev->DepthBuffer(), dev->DepthBuffer() + 800 * 600);
      }
      const std::string what = std::string(build) + ": " + c.name;
      EXPECT_EQ(rects[0], static_cast<uint64_t>(c.rects)) << what;
      // The triangle way must never take the rectangle path.
      EXPECT_EQ(rects[1], 0u) << what;
      EXPECT_EQ(covered[0], covered[1]) << what;
      EXPECT_EQ(pixels[1] != backdrop, c.draws) << what;
      // std::mismatch finds the first differing pixel, so the message can name it and both values.
      const auto px = std::mismatch(pixels[0].begin(), pixels[0].end(), pixels[1].begin());
      EXPECT_TRUE(px.first == pixels[0].end())
          << what << ": pixel " << (px.first - pixels[0].begin()) << std::hex << " is " << *px.first
          << ", the triangles gave " << *px.second;
      const auto z = std::mismatch(depth[0].begin(), depth[0].end(), depth[1].begin());
      EXPECT_TRUE(z.first == depth[0].end())
          << what << ": depth " << (z.first - depth[0].begin()) << " is " << *z.first
          << ", the triangles gave " << *z.second;
    }
  }
  // The global switches are put back to rectangle quads on and wide kernels, so that later tests
  // see them that way.
  UseRectQuads(true);
  UseRasterKernels(RasterKernels::kWide);
}

// Narrow channels are widened by repeating their top bits. For R5G6B5 0x8410, red 10000 becomes
// 10000100 = 0x84 and green 100000 becomes 10000010 = 0x82. A clear alpha bit, or a clear 4-bit
// alpha, gives alpha 0.
TEST(TextureFormats, SixteenBitPixelsExpandExactly) {
  struct Case {
    uint32_t format;
    uint16_t pixel;
    uint32_t argb;
  } cases[] = {
      {D3DFMT_R5G6B5, 0xFFFF, 0xFFFFFFFF},   {D3DFMT_R5G6B5, 0x0000, 0xFF000000},
      {D3DFMT_R5G6B5, 0x8410, 0xFF848284},   {D3DFMT_X1R5G5B5, 0x7FFF, 0xFFFFFFFF},
      {D3DFMT_X1R5G5B5, 0x0421, 0xFF080808}, {D3DFMT_A1R5G5B5, 0x7C00, 0x00FF0000},
      {D3DFMT_A1R5G5B5, 0x83E0, 0xFF00FF00}, {D3DFMT_A4R4G4B4, 0x8F31, 0x88FF3311},
      {D3DFMT_A4R4G4B4, 0x0FFF, 0x00FFFFFF}, {D3DFMT_X4R4G4B4, 0x0F00, 0xFFFF0000},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ExpandPixel16(c.format, c.pixel), c.argb)
        << FormatName(c.format) << " " << std::hex << c.pixel;
}

TEST_F(DeviceTest, SixteenBitTexturesDrawTheirExpandedColours) {
  // 0xF84F is a = F, r = 8, g = 4, b = F, which widens to 0xFF8844FF. 0x0F0F has alpha 0 and is
  // dropped by the alpha test.
  auto t = Tex(
      2, 1, [](uint32_t x, uint32_t) { return x == 0 ? 0xF84Fu : 0x0F0Fu; }, D3DFMT_A4R4G4B4);
  DrawSpr(t.get(), 0, 0, 0xFFFFFFFF);
  EXPECT_EQ(Px(0, 0), 0xFF8844FFu);  // a=15 r=8 g=4 b=15
  EXPECT_EQ(Px(1, 0), kBack);        // alpha 0
}

// Pixel centres sit at whole coordinates. A quad from 799.9 covers no centre below 800, so its
// triangles are counted but no pixel is. A quad ending at −0.1 misses centre 0, while one ending
// at 0.1 covers it.
TEST_F(DeviceTest, QuadsJustInsideOrOutsideTheRightAndLeftEdges) {
  // Starting at 799.9 the quad is drawn (submitted and clipped): pixel centres from 800 on lie
  // off screen, so nothing outside the buffer is touched.
  const uint64_t prims = dev_->Stats().primitives, pixels = dev_->Stats().pixels;
  Quad(799.9f, 0, 810, 10, 1.0f, 0xFFFFFFFF, nullptr);
  EXPECT_EQ(dev_->Stats().primitives, prims + 2);
  EXPECT_EQ(dev_->Stats().pixels, pixels);
  EXPECT_EQ(Px(799, 0), kBack);
  // Ending at -0.1 covers no pixel centre either.
  Quad(-10, 0, -0.1f, 10, 1.0f, 0xFFFFFFFF, nullptr);
  EXPECT_EQ(dev_->Stats().pixels, pixels);
  EXPECT_EQ(Px(0, 0), kBack);
  // Ending at 0.1 covers column 0.
  Quad(-10, 0, 0.1f, 10, 1.0f, 0xFFFFFFFF, nullptr);
  EXPECT_EQ(Px(0, 0), 0xFFFFFFFFu);
}

TEST_F(DeviceTest, LostDeviceSwallowsDrawsAndNeedsResetAfterRestore) {
  // The scene opened in SetUp is ended first.
  dev_->EndScene();
  dev_->NotifyLost();
  EXPECT_EQ(dev_->TestCooperativeLevel(), D3DERR_DEVICELOST);
  EXPECT_EQ(dev_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
  EXPECT_EQ(dev_->Reset(&params_), D3DERR_DEVICELOST);
  dev_->NotifyRestored();
  EXPECT_EQ(dev_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  // The sprite object lives in device memory: a reset while it holds on fails.
  EXPECT_EQ(dev_->Reset(&params_), D3DERR_INVALIDCALL);
  sprite_->OnLostDevice();
  EXPECT_EQ(dev_->Reset(&params_), D3D_OK);
  sprite_->OnResetDevice();
  EXPECT_EQ(dev_->TestCooperativeLevel(), D3D_OK);
  // Reset returns every state to Direct3D's defaults: the caller sets its own again.
  uint32_t blend = 1;
  dev_->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
  EXPECT_EQ(blend, 0u);
}

}  // namespace
