// A talk window's text every frame: a name and four lines of eleven Chinese characters, in two
// fonts. Our font object (glyph cache warm) side by side with the same text rendered glyph by
// glyph through FreeType each frame, as a font object without a cache would.
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include "RatioReporter.h"
#include FT_FREETYPE_H

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "platform/Big5.h"
#include "platform/Font.h"
#include "platform/HeadlessHost.h"
#include "platform/RenderDevice.h"

using namespace platform;

namespace {

// Both benchmarks draw these same lines: the font object takes them as Big5, and the FreeType path
// takes UTF-32 decoded from that Big5.
const char* kLines[4] = {"村莊的長老說北方的洞窟", "裡有魔物出沒，年輕人們",
                         "都不敢靠近。請你帶著這", "把劍去看看那裡的情況。"};
const char* kName = "長老";

// host is declared before d3d because its address is passed while d3d is built; in reverse order,
// dev is destroyed before d3d.
struct Scene {
  HeadlessHost host;
  std::unique_ptr<Direct3D> d3d{Direct3DCreate8(D3D_SDK_VERSION, &host)};
  std::unique_ptr<RenderDevice> dev;
  Scene() {
    D3DPRESENT_PARAMETERS p;
    p.BackBufferWidth = 800;
    p.BackBufferHeight = 600;
    RenderDevice* raw = nullptr;
    d3d->CreateDevice(0, D3DDEVTYPE_HAL, &host, 0, &p, &raw);
    // dev takes ownership of the device written to raw.
    dev.reset(raw);
  }
};

std::unique_ptr<Font> MakeFont(RenderDevice* dev, int height, int weight) {
  LOGFONTA lf;
  lf.lfHeight = -height;
  lf.lfWeight = weight;
  lf.lfCharSet = 136;
  const std::string face = Utf8ToBig5("細明體");
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", face.c_str());
  Font* f = nullptr;
  D3DXCreateFontIndirect(dev, &lf, &f);
  // Null when creation leaves f unset, which both benchmarks test before drawing.
  return std::unique_ptr<Font>(f);
}

void BM_FontObjectWarmCache(benchmark::State& state) {
  Scene s;
  // Sizes 16 and 20 match the FreeType pixel sizes set for the small and large faces.
  auto body = MakeFont(s.dev.get(), 16, 0), name = MakeFont(s.dev.get(), 20, 580);
  if (!body || !name) {
    state.SkipWithError("no font");
    return;
  }
  std::string lines[4];
  // Converted once, outside the timed loop, so each iteration measures drawing only.
  for (int i = 0; i < 4; ++i) lines[i] = Utf8ToBig5(kLines[i]);
  const std::string who = Utf8ToBig5(kName);
  for (auto _ : state) {
    s.dev->BeginScene();
    RECT r{120, 420, 300, 450};
    name->DrawTextA(who.c_str(), -1, &r, 5, 0xFFFFCC00);
    for (int i = 0; i < 4; ++i) {
      RECT l{140, 455 + 22 * i, 660, 477 + 22 * i};
      body->DrawTextA(lines[i].c_str(), -1, &l, 0, 0xFF000000);
    }
    s.dev->EndScene();
    // Reading the pixel at row 460, column 150 of the 800-wide buffer, which lies inside the first
    // body line, keeps the compiler from discarding the drawing.
    benchmark::DoNotOptimize(s.dev->Framebuffer()[460 * 800 + 150]);
  }
}

void BM_FreeTypeEveryFrame(benchmark::State& state) {
  Scene s;
  auto body = MakeFont(s.dev.get(), 16, 0);
  if (!body) {
    state.SkipWithError("no font");
    return;
  }
  FT_Library lib;
  FT_Init_FreeType(&lib);
  FT_Face small, large;
  const std::string& file = body->Face().File();
  // The same face file and sizes as the font objects use.
  FT_New_Face(lib, file.c_str(), 2, &small);
  FT_New_Face(lib, file.c_str(), 2, &large);
  FT_Set_Pixel_Sizes(small, 0, 16);
  FT_Set_Pixel_Sizes(large, 0, 20);
  std::u32string lines[4];
  for (int i = 0; i < 4; ++i) lines[i] = Big5ToUtf32(Utf8ToBig5(kLines[i]));
  const std::u32string who = Big5ToUtf32(Utf8ToBig5(kName));
  const RECT clip{0, 0, 800, 600};
  std::vector<uint8_t> mask;
  // draw moves x on by each glyph's advance, so one call lays out a whole line from its left pen
  // position.
  auto draw = [&](FT_Face face, const std::u32string& text, int x, int baseline, uint32_t colour) {
    for (char32_t c : text) {
      // A character FreeType cannot load is skipped without moving the pen.
      if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) continue;
      const FT_Bitmap& bm = face->glyph->bitmap;
      // The mask buffer is reused across glyphs and resized to each bitmap.
      mask.resize(static_cast<size_t>(bm.width) * bm.rows);
      // Rows are read at pitch stride. A mono bit becomes 0 or 255, so xx 10 reads byte 1, bit 5.
      // Grey bytes are copied through.
      for (unsigned y = 0; y < bm.rows; ++y)
        for (unsigned xx = 0; xx < bm.width; ++xx)
          mask[y * bm.width + xx] =
              bm.pixel_mode == FT_PIXEL_MODE_MONO
                  ? ((bm.buffer[y * bm.pitch + xx / 8] >> (7 - xx % 8)) & 1) * 255
                  : bm.buffer[y * bm.pitch + xx];
      s.dev->DrawMask(mask.data(), static_cast<int>(bm.width), static_cast<int>(bm.rows),
                      x + face->glyph->bitmap_left, baseline - face->glyph->bitmap_top, colour,
                      clip);
      // advance.x is 26.6 fixed point, so shifting by 6 gives whole pixels.
      x += static_cast<int>(face->glyph->advance.x >> 6);
    }
  };
  for (auto _ : state) {
    s.dev->BeginScene();
    draw(large, who, 190, 440, 0xFFFFCC00);
    for (int i = 0; i < 4; ++i) draw(small, lines[i], 140, 469 + 22 * i, 0xFF000000);
    s.dev->EndScene();
    benchmark::DoNotOptimize(s.dev->Framebuffer()[460 * 800 + 150]);
  }
  // Faces are released before the library that owns them.
  FT_Done_Face(small);
  FT_Done_Face(large);
  FT_Done_FreeType(lib);
}

BENCHMARK(BM_FontObjectWarmCache)->Unit(benchmark::kMicrosecond)->Apply(SideBySide);
BENCHMARK(BM_FreeTypeEveryFrame)->Unit(benchmark::kMicrosecond)->Apply(SideBySide);

}  // namespace

int main(int argc, char** argv) {
  return RatioReporter::Main(argc, argv, [](const Medians& get) {
    const double ours = get("BM_FontObjectWarmCache"), ft = get("BM_FreeTypeEveryFrame");
    // Nothing is printed unless both medians are positive, which also keeps ft / ours from
    // dividing by zero.
    if (ours > 0 && ft > 0)
      std::printf(
          "\ntalk window text: median %.1f us a frame with the glyph cache; %.1f us "
          "rendering through FreeType every frame (%.1fx)\n",
          ours, ft, ft / ours);
  });
}
