// The resource archive, the image loader and the drawing primitives.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "gfx/Device.h"
#include "gfx/Draw.h"
#include "gfx/ResourcePack.h"
#include "gfx/Texture.h"
#include "platform/Clock.h"
#include "platform/GameFiles.h"
#include "platform/HeadlessHost.h"
#include "platform/ImageIO.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Turns a string's characters into bytes, the form entries and decoded data are compared in.
std::vector<uint8_t> Bytes(const std::string& s) {
  return {s.begin(), s.end()};
}

TEST(ResourcePack, RoundTripAndLookupInAnyCaseFirstMatchWins) {
  // The first two names differ only in letter case and both are kept as entries, so the lookup
  // below shows Find ignoring case and returning the earlier one.
  auto pack = BuildPack({{"Data\\Panel\\Cursor.TGA", Bytes("first")},
                         {"data\\panel\\cursor.tga", Bytes("second")},
                         {"Data\\Other.bin", Bytes("x")}},
                        nullptr);
  ASSERT_TRUE(pack);
  // The archive goes through a temporary file and is opened from disk, so the round trip uses the
  // file reader; the file is removed at the end.
  const fs::path file = fs::temp_directory_path() / "meridian-pack-test.dat";
  ASSERT_TRUE(WriteFileAtomic(file, *pack));
  ResourcePack rp;
  ASSERT_TRUE(rp.Open(file));
  ASSERT_EQ(rp.Entries().size(), 3u);
  const PackEntry* e = rp.Find("DATA\\PANEL\\CURSOR.TGA");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(*rp.Read(*e), Bytes("first"));
  EXPECT_EQ(rp.Find("Data\\Panel\\Missing.TGA"), nullptr);
  rp.Close();
  fs::remove(file);
}

TEST(ResourcePack, DamagedEntriesAreLeftOut) {
  auto pack = BuildPack({{"Data\\a", Bytes("aaaa")}, {"Data\\b", Bytes("bb")}}, nullptr);
  ASSERT_TRUE(pack);
  // Entry 1's offset points past the file; entry 2 has a name filling all 48 bytes.
  (*pack)[56 + 52] = 0xFF;
  (*pack)[56 + 55] = 0x7F;
  std::memset(pack->data() + 112, 'n', 48);
  std::vector<std::string> problems;
  // Damaged entries are reported into problems, one message each in directory order, while the
  // sound entry is still returned.
  auto entries = ParsePackDirectory(*pack, pack->size(), &problems);
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), 1u);
  EXPECT_EQ((*entries)[0].name, "Data\\a");
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_NE(problems[0].find("past the end"), std::string::npos);
  EXPECT_NE(problems[1].find("not terminated"), std::string::npos);
  // Shorter than the directory: no archive at all.
  EXPECT_FALSE(ParsePackDirectory(std::vector<uint8_t>(100), 100, nullptr));
  std::string error;
  // A 48-character name leaves no room for a terminator in the 48-byte name, so BuildPack refuses
  // it.
  EXPECT_FALSE(BuildPack({{std::string(48, 'x'), {}}}, &error));
}

TEST(ImageDecode, SixteenBitTgaKeepsItsAlphaBit) {
  // The second and fourth pixels have alpha 0; the 16-bit encoding's single alpha bit must decode
  // as fully transparent, in both the raw and the RLE form.
  const uint32_t px[4] = {0xFFFF0000, 0x0000FF00, 0xFF0000FF, 0x00FFFFFF};
  for (bool rle : {false, true}) {
    const auto tga = EncodeTga(px, 2, 2, true, rle);
    auto img = DecodeImage(tga, nullptr);
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width, 2);
    EXPECT_EQ(img->argb[0], 0xFFFF0000u);
    EXPECT_EQ(img->argb[1] >> 24, 0u);  // transparent, not opaque
    EXPECT_EQ(img->argb[2], 0xFF0000FFu);
    EXPECT_EQ(img->argb[3] >> 24, 0u);
  }
  // Cut short: an error, not a crash.
  auto tga = EncodeTga(px, 2, 2, true, false);
  tga.resize(tga.size() - 3);
  std::string error;
  // With three bytes cut off, decoding must fail with an "ends early" message.
  EXPECT_FALSE(DecodeImage(tga, &error));
  EXPECT_NE(error.find("ends early"), std::string::npos);
}

TEST(Fade, TimingFromBlackOverOneSecond) {
  // The manual clock starts at 5000 ms and SetClock makes the fade code read it; it is set back to
  // null at the end.
  ManualClock clock(5000);
  SetClock(&clock);
  StartFade(0, 0, 0, -1, 1000);
  int alpha = -1;
  // Halfway through the one-second fade from black the alpha is 128 and state stays 0; past 6000
  // ms it is 0 with state 1.
  ASSERT_TRUE(FadeAlpha(5500, &alpha));
  EXPECT_EQ(alpha, 128);
  EXPECT_EQ(Fade.state, 0);
  ASSERT_TRUE(FadeAlpha(6004, &alpha));
  EXPECT_EQ(alpha, 0);
  EXPECT_EQ(Fade.state, 1);
  ASSERT_TRUE(FadeAlpha(9000, &alpha));  // finished fades keep their end value
  EXPECT_EQ(alpha, 0);
  // A 200 ms fade the other way, read 100 ms in, gives 127; a default FadeState makes FadeAlpha
  // report no alpha at all.
  StartFade(255, 0, 0, 1, 200);
  ASSERT_TRUE(FadeAlpha(5100, &alpha));
  EXPECT_EQ(alpha, 127);
  Fade = FadeState{};
  EXPECT_FALSE(FadeAlpha(5100, &alpha));
  SetClock(nullptr);
}

class DrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The render device is created on the headless host; TearDown releases it and clears ghWnd
    // again.
    ghWnd = &host_;
    ASSERT_TRUE(CreateRenderDevice());
    SetupViewPort();
    SetBaseAlphaState();
    // DrawColourBox is checked below to paint as this white texture stretched; the target is
    // cleared to opaque black, so untouched pixels read 0xFF000000.
    std::vector<uint32_t> white(48 * 144, 0xFFFFFFFF);
    CursorTexture = CreateTextureFromArgb(white.data(), 48, 144, D3DFMT_A1R5G5B5);
    pd3dDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1, 0);
    pd3dDevice->SetVertexShader(D3DFVF_QUADVERTEX);
    pd3dDevice->BeginScene();
    SpritePtr->Begin();
  }
  void TearDown() override {
    SpritePtr->End();
    pd3dDevice->EndScene();
    ReleaseRenderDevice();
    ghWnd = nullptr;
  }
  // Reads one pixel of the 800-wide framebuffer, row-major.
  uint32_t Px(int x, int y) { return pd3dDevice->Framebuffer()[y * 800 + x]; }
  HeadlessHost host_;
};

TEST_F(DrawTest, ColourBoxIsTheWhitePatchStretched) {
  // The box covers x 10..109 and y 20..24: its right and bottom edges are exclusive.
  DrawColourBox(10, 20, 100, 5, 0xFF00FF00);
  EXPECT_EQ(Px(10, 20), 0xFF00FF00u);
  EXPECT_EQ(Px(109, 24), 0xFF00FF00u);
  EXPECT_EQ(Px(110, 24), 0xFF000000u);
  EXPECT_EQ(Px(10, 25), 0xFF000000u);
}

TEST_F(DrawTest, TexQuadAtTheEdges) {
  const auto before = pd3dDevice->Stats().primitives;
  // A quad starting at x 799.9 still counts as drawn, two primitives; quads wholly left of 0 or at
  // y 600 and below add none.
  DrawTexQuadFull(799.9f, 0, 900, 10, 1.0f, 0xFFFFFFFF, CursorTexture);
  EXPECT_EQ(pd3dDevice->Stats().primitives, before + 2);  // drawn (nothing visible)
  DrawTexQuadFull(-50, 0, -0.1f, 10, 1.0f, 0xFFFFFFFF, CursorTexture);
  DrawTexQuadFull(0, 600, 10, 700, 1.0f, 0xFFFFFFFF, CursorTexture);
  EXPECT_EQ(pd3dDevice->Stats().primitives, before + 2);  // not drawn
  // The corner (139,139) lies beyond the hypotenuse from (140,100) to (100,140), so it stays
  // black.
  DrawColourTriangle(100, 100, 140, 100, 100, 140, 1.0f, 0xFFFF0000);
  EXPECT_EQ(Px(101, 101), 0xFFFF0000u);
  EXPECT_EQ(Px(139, 139), 0xFF000000u);
}

TEST_F(DrawTest, ATriangleIsDrawnWhicheverWayItsCornersTurn) {
  // The file list's two scroll arrows, and a triangle of each winding.
  struct Case {
    const char* what;
    float x0, y0, x1, y1, x2, y2;
    int probe_x, probe_y;
  };
  // Each probe sits just inside its triangle; the last two differ only in the order of their
  // corners.
  const Case cases[] = {
      {"up arrow", 390, 10, 370, 50, 410, 50, 390, 40},
      {"down arrow", 370, 366, 410, 366, 390, 406, 390, 376},
      {"clockwise", 500, 100, 540, 100, 500, 140, 505, 105},
      {"anticlockwise", 500, 200, 500, 240, 540, 200, 505, 205},
  };
  for (const Case& c : cases) {
    DrawColourTriangle(c.x0, c.y0, c.x1, c.y1, c.x2, c.y2, 1.0f, 0xFF00FF00);
    EXPECT_EQ(Px(c.probe_x, c.probe_y), 0xFF00FF00u) << c.what;
  }
}

}  // namespace
