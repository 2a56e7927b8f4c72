// The shared cache of decoded frames: figures showing one frame draw one texture whose pixels
// are those of decoding the frame on its own; the memory bound evicts the oldest without taking
// a shown picture away; failures and released files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "anim/AnmData.h"
#include "anim/AnmFile.h"
#include "anim/EffectAnm.h"
#include "anim/FrameCache.h"
#include "anim/HumanAnm.h"
#include "platform/Texture.h"
#include "support/TempGameRoot.h"

using namespace platform;

namespace {

// A frame with a gradient, so that every pixel tells where it came from.
AnmImage Gradient(int w, int h, uint32_t seed) {
  AnmImage img;
  img.OffsetX = 380;
  img.OffsetY = 300;
  img.Width = w;
  img.Height = h;
  for (int i = 0; i < w * h; ++i)
    img.Argb.push_back((i % 3 ? 0xFF000000u : 0x80000000u) | (seed * 0x10101u + i * 0x3F1Bu));
  return img;
}

AnmFileSpec Figure(bool rle) {
  AnmFileSpec desc;
  desc.BodyWidth = 24;
  desc.BodyHeight = 32;
  desc.ShadowWidth = 24;
  desc.ShadowHeight = 8;
  desc.Rle16 = rle;
  AnmAction stand;
  stand.Code = 3;
  stand.Name = "BSTAND";
  for (uint32_t d = 0; d < 2; ++d)
    stand.Dirs.push_back({Gradient(20, 30, d), Gradient(12, 17, d + 7), Gradient(24, 32, d + 9)});
  stand.Shadows.push_back({Gradient(20, 8, 3), Gradient(9, 5, 4), Gradient(1, 1, 5)});
  desc.Actions = {stand};
  return desc;
}

constexpr size_t kBodyBytes = 24 * 32 * kBytesPerShownPixel;

class FrameCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (bool rle : {true, false})
      ASSERT_TRUE(root_.Write(rle ? "Data/Anm/Rle.Anm" : "Data/Anm/Tga.Anm",
                              *BuildAnm(Figure(rle), nullptr)));
    AnmFrames().Clear();
  }
  void TearDown() override {
    AnmFrames().SetLimit(limit_);
    AnmFrames().Clear();
    ClearAnmCache();
  }
  test_support::TempGameRoot root_{"frames"};
  size_t limit_ = AnmFrames().Limit();
};

// The reference: the frame decoded into a texture of its own.
std::unique_ptr<Texture> DecodeAlone(const AnmData& anm, const AnmBlock& block, int frame,
                                     uint32_t w, uint32_t h) {
  std::unique_ptr<Texture> t(Texture::Create(w, h, D3DFMT_A4R4G4B4, nullptr));
  EXPECT_TRUE(anm.DecodeFrame(t.get(), block, frame));
  return t;
}

void ExpectSamePixels(const Texture& got, const Texture& want, const std::string& what) {
  ASSERT_EQ(got.Width(), want.Width()) << what;
  ASSERT_EQ(got.Height(), want.Height()) << what;
  EXPECT_EQ(std::memcmp(got.Argb(), want.Argb(), size_t{got.Width()} * got.Height() * 4), 0)
      << what;
}

TEST_F(FrameCacheTest, FiguresShowingOneFrameShareItsPixelsAsDecodedAlone) {
  for (const char* name : {"Rle", "Tga"}) {
    HumanAnm a(name), b(name);
    EXPECT_EQ(a.BodyTexture(), nullptr);  // nothing shown yet
    for (int dir : {0, 1}) {
      a.SetAction(3, dir, 0);
      b.SetAction(3, dir, 0);
      for (uint32_t f = 0; f < 3; ++f) {
        const std::string what =
            std::string(name) + " dir " + std::to_string(dir) + " frame " + std::to_string(f);
        a.SetAction(3, dir == 0 ? 1 : 0, 0);  // away and back: shown from frame f
        a.SetAction(3, dir, static_cast<int>(f));
        b.SetAction(3, dir == 0 ? 1 : 0, 0);
        b.SetAction(3, dir, static_cast<int>(f));
        ASSERT_NE(a.BodyTexture(), nullptr) << what;
        EXPECT_EQ(a.BodyTexture(), b.BodyTexture()) << what;
        EXPECT_EQ(a.Body.Texture, a.BodyTexture()) << what;
        const AnmFrame& fr = a.BodyFrames->Frames[f];
        EXPECT_EQ(a.Body.Src.right, fr.Width) << what;
        EXPECT_FLOAT_EQ(a.Body.UV[3], static_cast<float>(fr.Height) / 32.0f) << what;
        ExpectSamePixels(*a.BodyTexture(), *DecodeAlone(*a.Anm, *a.BodyFrames, int(f), 24, 32),
                         what);
        if (dir == 0) {  // only direction 0 has shadows
          ASSERT_NE(a.ShadowTexture(), nullptr) << what;
          EXPECT_EQ(a.ShadowTexture(), b.ShadowTexture()) << what;
          ExpectSamePixels(*a.ShadowTexture(), *DecodeAlone(*a.Anm, *a.ShadowFrames, int(f), 24, 8),
                           what);
        }
      }
    }
    // An effect of the same file shows the same picture as the figures.
    EFFECT_ANM e(name);
    e.SetCurAnm(3, 1);
    b.SetAction(3, 0, 0);
    b.SetAction(3, 1, 0);
    EXPECT_EQ(e.Texture(), b.BodyTexture()) << name;
    EXPECT_EQ(e.Obj.Texture, e.Texture()) << name;
  }
}

TEST_F(FrameCacheTest, TheBoundEvictsTheOldestButNeverAShownPicture) {
  AnmHandle anm = LoadAnm("Rle");
  const AnmBlock& block = *anm->SelectRec(3, 0).Body;
  FrameCache& cache = AnmFrames();
  cache.SetLimit(2 * kBodyBytes);
  FrameCache::Frame f0 = cache.Get(*anm, block, 0, 24, 32);
  cache.Get(*anm, block, 1, 24, 32);
  EXPECT_EQ(cache.Bytes(), 2 * kBodyBytes);
  cache.Get(*anm, block, 0, 24, 32);  // asked again: now the newer of the two
  EXPECT_EQ(cache.Hits(), 1u);
  cache.Get(*anm, block, 2, 24, 32);  // frame 1 goes
  EXPECT_EQ(cache.Size(), 2u);
  EXPECT_EQ(cache.Bytes(), 2 * kBodyBytes);
  EXPECT_EQ(cache.Get(*anm, block, 0, 24, 32), f0);
  const uint64_t misses = cache.Misses();
  cache.Get(*anm, block, 1, 24, 32);
  EXPECT_EQ(cache.Misses(), misses + 1);  // decoded again; frame 2 went
  cache.SetLimit(0);  // only the newest stays; frame 0 leaves the cache but not its holder
  EXPECT_EQ(cache.Size(), 1u);
  ExpectSamePixels(*f0, *DecodeAlone(*anm, block, 0, 24, 32), "held after eviction");
  EXPECT_NE(cache.Get(*anm, block, 0, 24, 32), f0);  // a new decoding, the same pixels
}

TEST_F(FrameCacheTest, FailuresAreRememberedAndReleasedFilesForgotten) {
  AnmHandle anm = LoadAnm("Tga");
  const AnmBlock& block = *anm->SelectRec(3, 0).Body;
  FrameCache& cache = AnmFrames();
  struct Case {
    int frame;
    uint32_t w, h;
  } bad[] = {{3, 24, 32}, {-1, 24, 32}, {0, 8, 8} /* too small for the frame */};
  for (const auto& c : bad) {
    for (int round = 0; round < 2; ++round)
      EXPECT_EQ(cache.Get(*anm, block, c.frame, c.w, c.h), nullptr) << c.frame << " " << c.w;
  }
  EXPECT_EQ(cache.Misses(), 3u);
  EXPECT_EQ(cache.Hits(), 3u);
  EXPECT_EQ(cache.Bytes(), 0u);
  {
    HumanAnm figure("Tga");
    figure.SetAction(3, 0, 0);
    EXPECT_GT(cache.Bytes(), 0u);
  }
  anm.Reset();  // the last holder of the file: its frames go with it
  EXPECT_EQ(cache.Size(), 0u);
  EXPECT_EQ(cache.Bytes(), 0u);
}

TEST_F(FrameCacheTest, ADamagedFirstDirectionIsReadOnceAndKeepsTheOthers) {
  auto bytes = *BuildAnm(Figure(true), nullptr);
  std::memset(bytes.data() + kAnmHeaderSize + 60, 0x7F, 4);  // direction 0's offset
  ASSERT_TRUE(root_.Write("Data/Anm/Bad.Anm", bytes));
  testing::internal::CaptureStderr();
  AnmHandle anm = LoadAnm("Bad");
  const AnmBlock* dir1 = anm->SelectRec(3, 1).Body;
  ASSERT_NE(dir1, nullptr);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(anm->SelectRec(3, 0).Body, nullptr);
    EXPECT_EQ(anm->SelectRec(3, 1).Body, dir1);  // the block figures hold stays
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  // Said when the file is opened, in the words check uses, and not again when it is drawn.
  EXPECT_NE(err.find("Bad.Anm\": damaged: action \"BSTAND\" body direction 0: block offset past"),
            std::string::npos)
      << err;
}

}  // namespace
