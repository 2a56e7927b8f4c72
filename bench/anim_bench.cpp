// Frames and figures: decoding one 96 × 128 frame (RLE16, and an image file in memory), and
// updating 200 visible actors a frame. The reference for decoding is a memcpy of the decoded
// bytes; for the actors, the same updates of 200 actors that are off screen (no decoding).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "RatioReporter.h"
#include "anim/AnmFile.h"
#include "anim/HumanAnm.h"
#include "platform/Clock.h"
#include "platform/GameFiles.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Builds one 96 × 128 ARGB frame: an ellipse centred on column 48 with radii of 30 and 56 pixels,
// whose centre row is 64 + frame, so each later frame sits one row lower. Pixels outside it are 0.
// Inside, red is 2x, green is 2y and blue is 90, all at full alpha; for example pixel (48, 64) of
// frame 0 is 0xFF60805A.
AnmImage Figure(int frame) {
  AnmImage img;
  img.Width = 96;
  img.Height = 128;
  img.OffsetX = 352;
  img.OffsetY = 240;
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 96; ++x) {
      const float dx = (x - 48) / 30.0f, dy = (y - 64 - frame) / 56.0f;
      const bool in = dx * dx + dy * dy < 1;
      img.Argb.push_back(in ? 0xFF000000u | static_cast<uint32_t>((x * 2) << 16 | (y * 2) << 8 | 90)
                            : 0u);
    }
  return img;
}

// Writes two .Anm files into a temporary game root and installs a GameFiles on that root as
// GameRoot. Each benchmark builds its own Fixture, so the files are rewritten for every benchmark
// and deleted afterwards.
struct Fixture {
  fs::path root = fs::temp_directory_path() / "meridian-anim-bench";
  std::unique_ptr<GameFiles> files;
  Fixture() {
    fs::create_directories(root / "Data" / "Anm");
    // The two files differ only in Rle16, so the two decode benchmarks differ only in how the
    // frames are encoded.
    for (bool rle : {true, false}) {
      AnmFileSpec desc;
      desc.BodyWidth = 96;
      desc.BodyHeight = 128;
      desc.ShadowWidth = 96;
      desc.ShadowHeight = 64;
      desc.Rle16 = rle;
      AnmAction a;
      a.Code = 3;
      a.Name = "BSTAND";
      // Eight directions, each holding the same eight frames, Figure(0) to Figure(7).
      for (int d = 0; d < 8; ++d) {
        std::vector<AnmImage> frames;
        for (int f = 0; f < 8; ++f) frames.push_back(Figure(f));
        a.Dirs.push_back(frames);
      }
      desc.Actions.push_back(a);
      // These names, without the extension, are what Decode and Actors pass as "Rle" and "Img".
      WriteFileAtomic(root / "Data" / "Anm" / (rle ? "Rle.Anm" : "Img.Anm"),
                      *BuildAnm(desc, nullptr));
    }
    files = std::make_unique<GameFiles>(root);
    // GameRoot is a plain pointer into files. The destructor clears it while files is still alive.
    GameRoot = files.get();
  }
  ~Fixture() {
    ClearAnmCache();
    GameRoot = nullptr;
    fs::remove_all(root);
  }
};

// Uses the record of action code 3 written by Fixture and decodes one frame per iteration into a
// single 96 × 128 A4R4G4B4 texture that is reused throughout.
void Decode(benchmark::State& state, const char* name) {
  Fixture fx;
  AnmHandle a = LoadAnm(name);
  auto sel = a->SelectRec(3, 0);
  std::unique_ptr<Texture> tex(Texture::Create(96, 128, D3DFMT_A4R4G4B4, nullptr));
  int f = 0;
  for (auto _ : state) {
    a->DecodeFrame(tex.get(), *sel.Body, f);
    // Masking with 7 wraps 7 back to 0, so the loop cycles through all eight frames instead of
    // decoding one frame over and over.
    f = (f + 1) & 7;
    benchmark::ClobberMemory();
  }
}
void BM_DecodeFrameRle16(benchmark::State& state) {
  Decode(state, "Rle");
}
void BM_DecodeFrameImageFile(benchmark::State& state) {
  Decode(state, "Img");
}

// The reference copy: 96 × 128 16-bit pixels, or 24576 bytes, which is the size of one decoded
// A4R4G4B4 frame.
void BM_MemcpyFrame(benchmark::State& state) {
  std::vector<uint16_t> src(96 * 128, 0x1234), dst(96 * 128);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size() * 2);
    benchmark::ClobberMemory();
  }
}

// Lays the 200 actors out in 20 columns 35 pixels apart and 10 rows 50 pixels apart, starting at
// (50, 80). For example, actor 47 is at (50 + 7 × 35, 80 + 2 × 50), which is (295, 180).
void Actors(benchmark::State& state, bool visible) {
  Fixture fx;
  // The manual clock starts at 1000 and moves only through Advance, so every iteration is exactly
  // 16 ms later than the one before. It is removed again before it goes out of scope.
  ManualClock clock(1000);
  SetClock(&clock);
  std::vector<std::unique_ptr<HumanAnm>> actors;
  for (int i = 0; i < 200; ++i) {
    actors.push_back(std::make_unique<HumanAnm>("Rle"));
    actors.back()->PosX = static_cast<float>(50 + (i % 20) * 35);
    actors.back()->PosY = static_cast<float>(80 + (i / 20) * 50);
    actors.back()->SetAction(3, i % 8, i % 8);
    actors.back()->FrameInterval = 60;
  }
  // A view offset of 100000 puts every actor far off screen, since all positions lie within 800 ×
  // 600. An offset of 0 keeps them all in view.
  const float view = visible ? 0.0f : 100000.0f;
  // One update before timing starts, so the work of the first update falls outside the timed loop.
  for (auto& a : actors) a->Update(view, view);
  for (auto _ : state) {
    clock.Advance(16);
    for (auto& a : actors) a->Update(view, view);
  }
  SetClock(nullptr);
}
void BM_Update200VisibleActors(benchmark::State& state) {
  Actors(state, true);
}
void BM_Update200HiddenActors(benchmark::State& state) {
  Actors(state, false);
}

BENCHMARK(BM_DecodeFrameRle16)->Unit(benchmark::kMicrosecond)->Apply(SideBySide);
BENCHMARK(BM_DecodeFrameImageFile)->Unit(benchmark::kMicrosecond)->Apply(SideBySide);
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMicrosecond)->Apply(SideBySide);
BENCHMARK(BM_Update200VisibleActors)->Unit(benchmark::kMicrosecond)->Apply(SideBySide);
BENCHMARK(BM_Update200HiddenActors)->Unit(benchmark::kMicrosecond)->Apply(SideBySide);

}  // namespace

int main(int argc, char** argv) {
  return RatioReporter::Main(argc, argv, [](const Medians& get) {
    const double rle = get("BM_DecodeFrameRle16"), img = get("BM_DecodeFrameImageFile"),
                 copy = get("BM_MemcpyFrame"), vis = get("BM_Update200VisibleActors"),
                 hid = get("BM_Update200HiddenActors");
    if (rle > 0 && copy > 0)
      std::printf(
          "\none 96 x 128 frame: RLE16 %.2f us, image file %.2f us, memcpy of the decoded "
          "frame %.3f us (RLE16 takes %.1fx the copy)\n",
          rle, img, copy, rle / copy);
    if (vis > 0 && hid > 0)
      std::printf(
          "200 actors a frame: %.1f us on screen (decoding as frames change), %.1f us "
          "off screen (%.1fx)\n",
          vis, hid, vis / hid);
  });
}
