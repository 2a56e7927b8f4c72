// Fonts as the panels describe them, Big5 decoding and the text layout.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gfx/Device.h"
#include "gfx/Font.h"
#include "platform/Big5.h"
#include "platform/FontFace.h"
#include "platform/HeadlessHost.h"

using namespace platform;

namespace {

TEST(MakeLogFont, SizesWeightsAndStyles) {
  struct Case {
    int size, width, flags;
    int32_t height, lfwidth, weight;
    uint8_t italic, underline, strike;
  } cases[] = {
      {140, 0, 8640, -14, 0, 0, 0, 0, 0},   {145, 0, 8640, -15, 0, 0, 0, 0, 0},
      {0, 0, 8640, 0, 0, 0, 0, 0, 0},       {-160, 75, 8640, -16, -8, 0, 0, 0, 0},
      {200, 0, 9281, -20, 0, 580, 0, 0, 0}, {160, 0, 1, -16, 0, 700, 0, 0, 0},
      {180, 0, 8644, -18, 0, 0, 0, 1, 0},   {160, 0, 14, -16, 0, 0, 1, 1, 1},
  };
  for (const auto& c : cases) {
    LOGFONTA lf;
    MakeLogFont(&lf, kMingFace, c.width, c.size, c.flags);
    EXPECT_EQ(lf.lfHeight, c.height) << c.size;
    EXPECT_EQ(lf.lfWidth, c.lfwidth) << c.size;
    EXPECT_EQ(lf.lfWeight, c.weight) << c.flags;
    EXPECT_EQ(lf.lfItalic, c.italic) << c.flags;
    EXPECT_EQ(lf.lfUnderline, c.underline) << c.flags;
    EXPECT_EQ(lf.lfStrikeOut, c.strike) << c.flags;
    EXPECT_EQ(lf.lfCharSet, 136);
    EXPECT_EQ(lf.lfQuality, 2);
    EXPECT_STREQ(lf.lfFaceName, kMingFace);
  }
}

TEST(Big5, LeadAndTrailBytes) {
  struct Case {
    std::string bytes;
    std::u32string chars;
  } cases[] = {
      {"A\xA4\x40", U"A\u4E00"},  // 一
      {"\xB3\x5C", U"\u8A31"},    // 許: trail byte 0x5C
      {"\xA4", U"\uFFFD"},        // lone lead at the end
      {"\xA4\x0A"
       "B",
       U"\uFFFD\nB"},  // bad trail: not swallowed
      {"\x80\xFF"
       "C",
       U"\uFFFD\uFFFDC"},                                   // bytes that begin nothing
      {"\xFA\x40\x81\x40\x8E\x40", U"\uE000\uEEB8\uE311"},  // user-defined: private use
  };
  for (const auto& c : cases) EXPECT_EQ(Big5ToUtf32(c.bytes), c.chars) << c.bytes;
  EXPECT_EQ(Utf8ToBig5("細明體"), kMingFace);
  EXPECT_EQ(Big5ToUtf8(kMingFace), "細明體");
}

// Faces of one file share it, each with its own size: glyphs asked for in turn from two faces
// open together are those each face draws when it is the only one open.
TEST(FontFace, FacesOfOneFileKeepTheirOwnSizes) {
  struct Shape {
    int left, top, advance, width, height;
    std::vector<uint8_t> alpha;
    bool operator==(const Shape&) const = default;
  };
  auto shape = [](const Glyph& g) {
    std::vector<uint8_t> alpha(g.alpha, g.alpha + size_t{g.width} * g.height);
    return Shape{g.left, g.top, g.advance, g.width, g.height, std::move(alpha)};
  };
  const FontRequest requests[] = {{"", 12, 0, 400, false}, {"", 24, 0, 700, false}};
  const char32_t chars[] = {U'\u4E00', U'\u6E2C', U'A', U'g', U'\u7D30'};
  std::vector<Shape> alone[2];
  for (int i = 0; i < 2; ++i) {
    auto face = FontFace::Open(requests[i], nullptr);
    if (!face) GTEST_SKIP() << "no Traditional Chinese font installed";
    for (char32_t c : chars) alone[i].push_back(shape(face->GlyphFor(c)));
  }
  ASSERT_NE(alone[0][0].advance, alone[1][0].advance);
  std::unique_ptr<FontFace> both[] = {FontFace::Open(requests[0], nullptr),
                                      FontFace::Open(requests[1], nullptr)};
  ASSERT_TRUE(both[0] && both[1]);
  EXPECT_LT(both[0]->LineHeight(), both[1]->LineHeight());
  for (size_t k = 0; k < std::size(chars); ++k)
    for (int i = 0; i < 2; ++i)
      EXPECT_EQ(shape(both[i]->GlyphFor(chars[k])), alone[i][k]) << "face " << i << ", " << k;
}

// A pack's Latin face draws the Chinese characters it lacks in the Ming face, and the signs
// neither has in the Latin face named last, never as the face's empty box.
TEST(FontFace, MissingGlyphsComeFromTheFallbacks) {
  auto shape = [](const Glyph& g) {
    return std::vector<uint8_t>(g.alpha, g.alpha + size_t{g.width} * g.height);
  };
  FontRequest latin{"Liberation Serif", 16, 0, 400, false, 'A', {}};
  auto plain = FontFace::Open(latin, nullptr);
  auto ming = FontFace::Open({"", 16, 0, 400, false}, nullptr);
  if (!plain || !ming || plain->FamilyName() != "Liberation Serif")
    GTEST_SKIP() << "fonts-liberation2 or a Ming face not installed";
  latin.fallbacks = {kMingFamilies[0], kMingFamilies[1], "DejaVu Sans"};
  auto face = FontFace::Open(latin, nullptr);
  ASSERT_TRUE(face);
  ASSERT_FALSE(face->Has(0x4E00));
  const Glyph& han = face->GlyphFor(0x4E00);  // 一
  EXPECT_EQ(shape(han), shape(ming->GlyphFor(0x4E00)));
  EXPECT_NE(shape(han), shape(plain->GlyphFor(0x4E00)));
  EXPECT_EQ(shape(face->GlyphFor('A')), shape(plain->GlyphFor('A')));
  // ☯ is in neither Liberation Serif nor the Ming face, but in DejaVu Sans.
  if (!ming->Has(0x262F)) {
    EXPECT_NE(shape(face->GlyphFor(0x262F)), shape(plain->GlyphFor(0x262F)));
  }
}

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ghWnd = &host_;
    ASSERT_TRUE(CreateRenderDevice());
    font_ = CreateGameFont(160, 8640);
    if (!font_) GTEST_SKIP() << "no Traditional Chinese font installed";
  }
  void TearDown() override {
    ReleaseFont(&font_);
    ReleaseRenderDevice();
    ghWnd = nullptr;
  }
  HeadlessHost host_;
  Font* font_ = nullptr;
};

TEST_F(TextTest, WrapsBetweenChineseCharactersAndKeepsWordsWhole) {
  const int adv = font_->Face().GlyphFor(0x4E00).advance;
  ASSERT_GT(adv, 0);
  // Five Chinese characters in a box four wide: four, then one.
  const std::string han = Utf8ToBig5("一二三四五");
  auto lines = font_->Layout(han.c_str(), -1, RECT{0, 0, 4 * adv, 100}, 17);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].end - lines[0].begin, 4);
  EXPECT_EQ(lines[1].end - lines[1].begin, 1);
  // Latin words break at spaces, never inside while they fit.
  const int aw = font_->Face().GlyphFor('a').advance;
  const std::string words = "aaaa bbbb cccc";
  lines = font_->Layout(words.c_str(), -1, RECT{0, 0, 10 * aw, 100}, 16);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].end, 9);     // "aaaa bbbb"
  EXPECT_EQ(lines[1].begin, 10);  // "cccc"
  // Line feeds break; a single-line format ignores them.
  lines = font_->Layout("ab\ncd", -1, RECT{0, 0, 400, 100}, 0);
  EXPECT_EQ(lines.size(), 2u);
  lines = font_->Layout("ab\ncd", -1, RECT{0, 0, 400, 100}, DT_SINGLELINE);
  EXPECT_EQ(lines.size(), 1u);
}

// Closing punctuation never starts a wrapped line: the character it closes goes down with it.
TEST_F(TextTest, ClosingPunctuationStaysWithWhatItCloses) {
  const int adv = font_->Face().GlyphFor(0x4E00).advance;
  const std::string han = Utf8ToBig5("一二三，四");
  const auto& lines = font_->Layout(han.c_str(), -1, RECT{0, 0, 3 * adv, 100}, DT_WORDBREAK);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].end, 2);    // 一二
  EXPECT_EQ(lines[1].begin, 2);  // 三，四
}

TEST_F(TextTest, AlignmentInTheRectangle) {
  const std::string s = Utf8ToBig5("測試");
  const int lh = font_->Face().LineHeight();
  auto l = font_->Layout(s.c_str(), -1, RECT{100, 50, 300, 150}, 5)[0];  // centred both ways
  EXPECT_EQ(l.x, 100 + (200 - l.width) / 2);
  EXPECT_EQ(l.y, 50 + (100 - lh) / 2);
  l = font_->Layout(s.c_str(), -1, RECT{100, 50, 300, 150}, 2)[0];  // right
  EXPECT_EQ(l.x, 300 - l.width);
  EXPECT_EQ(l.y, 50);
  l = font_->Layout(s.c_str(), -1, RECT{100, 50, 300, 150}, 4)[0];  // vertically centred, left
  EXPECT_EQ(l.x, 100);
  EXPECT_EQ(l.y, 50 + (100 - lh) / 2);
  // Word-wrapped and vertically centred: the block of lines is centred.
  const std::string long_text = Utf8ToBig5("一二三四五六七八");
  const int adv = font_->Face().GlyphFor(0x4E00).advance;
  const auto& lines = font_->Layout(long_text.c_str(), -1, RECT{0, 0, 4 * adv, 200}, 20);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].y, (200 - 2 * lh) / 2);
}

TEST_F(TextTest, DrawsInsideItsRectangleOnly) {
  pd3dDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1, 0);
  pd3dDevice->BeginScene();
  RECT r{10, 10, 30, 40};
  font_->DrawTextA(Utf8ToBig5("一二三四五六").c_str(), -1, &r, 0, 0xFFFFFFFF);
  pd3dDevice->EndScene();
  int inside = 0, outside = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 200; ++x) {
      const bool lit = pd3dDevice->Framebuffer()[y * 800 + x] != 0xFF000000u;
      const bool in = x >= 10 && x < 30 && y >= 10 && y < 40;
      (in ? inside : outside) += lit;
    }
  EXPECT_GT(inside, 10);
  EXPECT_EQ(outside, 0);
  // The font object lives in device memory: a reset waits until it is let go.
  pd3dDevice->NotifyLost();
  pd3dDevice->NotifyRestored();
  SpritePtr->OnLostDevice();
  EXPECT_EQ(pd3dDevice->Reset(&D3DPresentParams), D3DERR_INVALIDCALL);
  font_->OnLostDevice();
  EXPECT_EQ(pd3dDevice->Reset(&D3DPresentParams), D3D_OK);
}

}  // namespace
