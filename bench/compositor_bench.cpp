// One frame of a busy scene, drawn by our compositor and, side by side, by SDL2's own software
// renderer and by a plain memcpy of the bytes the frame writes.
//   scene: a full screen of 128 x 128 R5G6B5 floor tiles, 200 colour-modulated 96 x 128
//   A4R4G4B4 figures, 30 additive 128 x 128 quads.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "RatioReporter.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/HeadlessHost.h"
#include "platform/RenderDevice.h"
#include "platform/Sprite.h"
#include "platform/Texture.h"

using namespace platform;

namespace {

// Shared by all three benchmarks, and by the pixel count in BM_MemcpyBound.
constexpr int kFigures = 200, kGlows = 30;

struct Placement {
  float x, y;
  uint32_t colour;
};

// Produces the same positions and colours on every run, using a linear congruential generator
// whose next() returns bits 16 to 30 of the state, a value from 0 to 32767. For a 96 × 128 figure,
// x is next() % 752 − 24, which ranges from −24 to 727, and y is next() % 536 − 32, which ranges
// from −32 to 503. Sprites may therefore hang off the screen edges.
std::vector<Placement> Places(int n, int w, int h, uint32_t seed) {
  std::vector<Placement> out;
  uint32_t s = seed;
  auto next = [&] { return (s = s * 214013u + 2531011u) >> 16 & 0x7FFF; };
  for (int i = 0; i < n; ++i) {
    Placement p;
    p.x = static_cast<float>(next() % (800 - w / 2)) - w / 4.0f;
    p.y = static_cast<float>(next() % (600 - h / 2)) - h / 4.0f;
    // Each colour channel is drawn from 0x80 to 0xFF, at full alpha.
    p.colour = 0xFF000000u | (0x80 + next() % 0x80) << 16 | (0x80 + next() % 0x80) << 8 |
               (0x80 + next() % 0x80);
    out.push_back(p);
  }
  return out;
}

// A figure: an opaque ellipse with a soft rim on a transparent background, 4 bits a channel.
std::vector<uint16_t> FigurePixels() {
  // Alpha is 15 where the ellipse value d is below 0.85, 8 on the rim up to 1, and 0 outside. Red
  // is x/6 and green is y/8, each masked to 4 bits, and blue is 9. For example, pixel (47, 63) is
  // 0xF779.
  std::vector<uint16_t> px(96 * 128);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 96; ++x) {
      const float dx = (x - 47.5f) / 40.0f, dy = (y - 63.5f) / 60.0f;
      const float d = dx * dx + dy * dy;
      const uint16_t a = d < 0.85f ? 15 : d < 1.0f ? 8 : 0;
      px[y * 96 + x] =
          static_cast<uint16_t>(a << 12 | ((x / 6) & 15) << 8 | ((y / 8) & 15) << 4 | 9);
    }
  return px;
}
// R5G6B5 pixels: red is (x + seed) & 31, green is (2y) & 63 and blue is 12. The seeds 0, 5, 10 and
// 15 shift the red ramp, so the four tiles differ.
std::vector<uint16_t> TilePixels(int seed) {
  std::vector<uint16_t> px(128 * 128);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x)
      px[y * 128 + x] = static_cast<uint16_t>(((x + seed) & 31) << 11 | ((y * 2) & 63) << 5 | 12);
  return px;
}
// d is 1 minus the squared distance from the centre, measured in units of 64 pixels, and v is d ×
// 200 truncated. The corners, where d ≤ 0, are entirely zero, so they add nothing. Near the
// centre, v is 199 and the pixel is 0xFFC76331.
std::vector<uint32_t> GlowPixels() {
  std::vector<uint32_t> px(128 * 128);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      const float dx = (x - 63.5f) / 64, dy = (y - 63.5f) / 64;
      const float d = 1.0f - (dx * dx + dy * dy);
      const uint32_t v = d > 0 ? static_cast<uint32_t>(d * 200) : 0;
      px[y * 128 + x] = (v ? 0xFF000000u : 0) | v << 16 | (v / 2) << 8 | v / 4;
    }
  return px;
}

// Copies row by row because the locked Pitch may be wider than w × sizeof(T), while the source
// rows are tightly packed. The caller owns the returned texture.
template <typename T>
Texture* MakeTexture(int w, int h, uint32_t format, const std::vector<T>& px) {
  Texture* t = Texture::Create(w, h, format, nullptr);
  D3DLOCKED_RECT lr;
  t->LockRect(0, &lr, nullptr, 0);
  for (int y = 0; y < h; ++y)
    std::memcpy(static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch, px.data() + y * w, w * sizeof(T));
  t->UnlockRect(0);
  return t;
}

// Computed once before main and shared by both renderers, so they draw identical scenes.
const auto kFigurePlaces = Places(kFigures, 96, 128, 7);
const auto kGlowPlaces = Places(kGlows, 128, 128, 11);

// Sets up an 800 × 600 device with an orthographic projection and depth from 0 to 1. The alpha
// test passes texels whose alpha is at least 1, which drops fully transparent ones. Blending is
// on, and the texture's alpha is modulated by the vertex colour.
void BM_Compositor(benchmark::State& state) {
  HeadlessHost host;
  std::unique_ptr<Direct3D> d3d(Direct3DCreate8(D3D_SDK_VERSION, &host));
  D3DPRESENT_PARAMETERS p;
  p.BackBufferWidth = 800;
  p.BackBufferHeight = 600;
  p.EnableAutoDepthStencil = 1;
  RenderDevice* raw = nullptr;
  d3d->CreateDevice(0, D3DDEVTYPE_HAL, &host, 0, &p, &raw);
  // CreateDevice hands back a raw pointer, which unique_ptr then owns. The sprite below is handled
  // the same way.
  std::unique_ptr<RenderDevice> dev(raw);
  Sprite* sp = nullptr;
  D3DXCreateSprite(dev.get(), &sp);
  std::unique_ptr<Sprite> sprite(sp);
  D3DMATRIX proj;
  D3DXMatrixOrthoLH(&proj, 800, 600, 0, 1);
  dev->SetTransform(D3DTS_PROJECTION, &proj);
  dev->SetRenderState(D3DRS_LIGHTING, 0);
  dev->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
  dev->SetRenderState(D3DRS_ALPHAREF, 1);
  dev->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
  dev->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  dev->SetVertexShader(D3DFVF_QUADVERTEX);

  std::unique_ptr<Texture> tiles[4];
  for (int i = 0; i < 4; ++i)
    tiles[i].reset(MakeTexture(128, 128, D3DFMT_R5G6B5, TilePixels(i * 5)));
  std::unique_ptr<Texture> figure(MakeTexture(96, 128, D3DFMT_A4R4G4B4, FigurePixels()));
  std::unique_ptr<Texture> glow(MakeTexture(128, 128, D3DFMT_A8R8G8B8, GlowPixels()));

  for (auto _ : state) {
    // This clear colour matches the SDL draw colour (1, 0, 0, 255), so both renderers start from
    // the same frame.
    dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF010000u, 1.0f, 0);
    dev->BeginScene();
    sprite->Begin();
    D3DMATRIX m = IdentityMatrix();
    // Seven by five tiles of 128 pixels cover 896 × 640, enough to fill 800 × 600. These 35 tiles
    // are the count used by BM_MemcpyBound, and (tx + ty) % 4 lays the four tiles out in
    // diagonals.
    for (int ty = 0; ty < 5; ++ty)
      for (int tx = 0; tx < 7; ++tx) {
        // Only the translation row of m changes between draws, so the matrix is reused for every
        // sprite.
        m.m[3][0] = tx * 128.0f;
        m.m[3][1] = ty * 128.0f;
        sprite->DrawTransform(tiles[(tx + ty) % 4].get(), nullptr, &m, 0xFFFFFFFF);
      }
    for (const auto& f : kFigurePlaces) {
      m.m[3][0] = f.x;
      m.m[3][1] = f.y;
      // The placement colour modulates the figure, as SDL_SetTextureColorMod does in the SDL
      // benchmark.
      sprite->DrawTransform(figure.get(), nullptr, &m, f.colour);
    }
    sprite->End();
    // The result is source × (1 − destination) + destination, so a channel brightens without
    // exceeding full.
    dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_INVDESTCOLOR);
    dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    dev->SetTexture(0, glow.get());
    for (const auto& g : kGlowPlaces) {
      // Quads are given in projection space, with the origin at the screen centre and y pointing
      // up. For example, a glow at (100, 50) spans x from −300 to −172 and y from 250 down to 122,
      // drawn as a two-triangle strip with texture coordinates from 0 to 1.
      const float x0 = g.x - 400, y0 = 300 - g.y, x1 = x0 + 128, y1 = y0 - 128;
      QuadVertex v[4] = {{x0, y0, 1, 0xFFFFFFFF, 0, 0},
                         {x1, y0, 1, 0xFFFFFFFF, 1, 0},
                         {x0, y1, 1, 0xFFFFFFFF, 0, 1},
                         {x1, y1, 1, 0xFFFFFFFF, 1, 1}};
      dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(QuadVertex));
    }
    // Restores the ordinary alpha blend before the next iteration's sprite pass.
    dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    dev->EndScene();
    // Reading one pixel of the frame keeps the work of drawing it observable.
    benchmark::DoNotOptimize(dev->Framebuffer()[1234]);
  }
}

template <typename T>
SDL_Texture* MakeSdlTexture(SDL_Renderer* r, int w, int h, uint32_t format,
                            const std::vector<T>& px) {
  // Static textures are uploaded once. The pitch is w × sizeof(T) because the source rows are
  // packed.
  SDL_Texture* t = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_STATIC, w, h);
  SDL_UpdateTexture(t, nullptr, px.data(), w * static_cast<int>(sizeof(T)));
  return t;
}

void BM_SdlSoftwareRenderer(benchmark::State& state) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 800, 600, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  SDL_Texture* tiles[4];
  for (int i = 0; i < 4; ++i)
    tiles[i] = MakeSdlTexture(r, 128, 128, SDL_PIXELFORMAT_RGB565, TilePixels(i * 5));
  SDL_Texture* figure = MakeSdlTexture(r, 96, 128, SDL_PIXELFORMAT_ARGB4444, FigurePixels());
  SDL_SetTextureBlendMode(figure, SDL_BLENDMODE_BLEND);
  SDL_Texture* glow = MakeSdlTexture(r, 128, 128, SDL_PIXELFORMAT_ARGB8888, GlowPixels());
  SDL_SetTextureBlendMode(glow, SDL_BLENDMODE_ADD);
  for (auto _ : state) {
    SDL_SetRenderDrawColor(r, 1, 0, 0, 255);
    SDL_RenderClear(r);
    for (int ty = 0; ty < 5; ++ty)
      for (int tx = 0; tx < 7; ++tx) {
        SDL_Rect d{tx * 128, ty * 128, 128, 128};
        SDL_RenderCopy(r, tiles[(tx + ty) % 4], nullptr, &d);
      }
    for (const auto& f : kFigurePlaces) {
      SDL_SetTextureColorMod(figure, (f.colour >> 16) & 255, (f.colour >> 8) & 255, f.colour & 255);
      // The float positions are truncated toward zero, so −23.5 becomes −23.
      SDL_Rect d{static_cast<int>(f.x), static_cast<int>(f.y), 96, 128};
      SDL_RenderCopy(r, figure, nullptr, &d);
    }
    for (const auto& g : kGlowPlaces) {
      SDL_Rect d{static_cast<int>(g.x), static_cast<int>(g.y), 128, 128};
      SDL_RenderCopy(r, glow, nullptr, &d);
    }
    SDL_RenderPresent(r);
    benchmark::DoNotOptimize(static_cast<uint32_t*>(surface->pixels)[1234]);
  }
  // Textures are destroyed before their renderer, and the renderer before its surface.
  for (auto* t : tiles) SDL_DestroyTexture(t);
  SDL_DestroyTexture(figure);
  SDL_DestroyTexture(glow);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(surface);
}

// The bound: copying every byte the frame writes (clear, tiles, figures and glows, 4 bytes a
// pixel) from memory that is already in the final format.
void BM_MemcpyBound(benchmark::State& state) {
  // 480000 + 35 × 16384 + 200 × 12288 + 30 × 16384 = 4002560 pixels, or about 16 MB at 4 bytes
  // each.
  const size_t pixels = 800 * 600 + 35 * 128 * 128 + kFigures * 96 * 128 + kGlows * 128 * 128;
  std::vector<uint32_t> src(800 * 600, 0x12345678), dst(800 * 600);
  for (auto _ : state) {
    size_t left = pixels;
    // Copies in chunks of at most one 800 × 600 buffer, so the 4002560 pixels take eight full
    // copies plus one of 162560.
    while (left > 0) {
      const size_t n = std::min(left, src.size());
      std::memcpy(dst.data(), src.data(), n * 4);
      left -= n;
    }
    benchmark::DoNotOptimize(dst[1234]);
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_Compositor)->Unit(benchmark::kMillisecond)->Apply(SideBySide);
BENCHMARK(BM_SdlSoftwareRenderer)->Unit(benchmark::kMillisecond)->Apply(SideBySide);
BENCHMARK(BM_MemcpyBound)->Unit(benchmark::kMillisecond)->Apply(SideBySide);

}  // namespace

int main(int argc, char** argv) {
  return RatioReporter::Main(argc, argv, [](const Medians& get) {
    const double ours = get("BM_Compositor"), sdl = get("BM_SdlSoftwareRenderer"),
                 copy = get("BM_MemcpyBound");
    // Prints only when all three benchmarks ran, so a filtered run adds no line.
    if (ours > 0 && sdl > 0 && copy > 0)
      std::printf(
          "\ncompositor median %.3f ms a frame; SDL software renderer %.3f ms (ours is %.2fx "
          "faster); memcpy bound %.3f ms (ours takes %.2fx the bound)\n",
          ours, sdl, sdl / ours, copy, ours / copy);
  });
}
