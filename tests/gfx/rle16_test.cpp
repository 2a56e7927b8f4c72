// RLE16 rows, .T16 headers and the surface copy's format rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>

#include "gfx/Rle16.h"
#include "platform/GameFiles.h"

using namespace platform;

namespace {

// Stores each 16-bit word little-endian, low byte first.
std::vector<uint8_t> Words(std::initializer_list<uint16_t> words) {
  std::vector<uint8_t> out;
  for (uint16_t w : words) {
    out.push_back(static_cast<uint8_t>(w));
    out.push_back(static_cast<uint8_t>(w >> 8));
  }
  return out;
}

TEST(Rle16, RunsAndLiteralsFillRowsAtTheirPitch) {
  // Width 5: a run of 3 then a literal of 2, twice (two rows).
  const auto rows = Words({0x8003, 0x1111, 0x0002, 0x2222, 0x3333,  //
                           0x0001, 0x4444, 0x8004, 0x5555});
  // A word with bit 15 set is a run of the next pixel, its low bits the count (0x8003: three
  // 0x1111); otherwise it is a literal of that many pixels. The 16-byte pitch is eight pixels,
  // three past the width; the 0xEE fill shows which pixels get written, and used reports the bytes
  // consumed.
  uint16_t dst[2][8];
  std::memset(dst, 0xEE, sizeof dst);
  size_t used = 0;
  ASSERT_TRUE(DecodeRLE16(rows, reinterpret_cast<uint8_t*>(dst), 5, 2, 16, nullptr, &used));
  EXPECT_EQ(used, rows.size());
  const uint16_t row0[] = {0x1111, 0x1111, 0x1111, 0x2222, 0x3333};
  const uint16_t row1[] = {0x4444, 0x5555, 0x5555, 0x5555, 0x5555};
  EXPECT_EQ(0, std::memcmp(dst[0], row0, sizeof row0));
  EXPECT_EQ(0, std::memcmp(dst[1], row1, sizeof row1));
  EXPECT_EQ(dst[0][5], 0xEEEE);  // the pitch's padding is untouched
}

TEST(Rle16, PacketsPastTheirRowOrDataAreRejected) {
  struct Case {
    const char* name;
    std::vector<uint8_t> rows;
    const char* message;
  } cases[] = {
      {"run past the row", Words({0x8006, 0x1111}), "runs past row 0"},
      {"literal past the row", Words({0x0004, 1, 2, 3, 4, 0x0002, 5, 6}), "runs past row 0"},
      {"run without its pixel", Words({0x8005}), "data ends in row 0"},
      {"literal cut short", Words({0x0005, 1, 2}), "data ends in row 0"},
      {"second row missing", Words({0x8005, 7}), "data ends in row 1"},
      {"odd byte", {0x05}, "data ends in row 0"},
  };
  // Each row is 5 pixels and the pitch 10 bytes; a packet longer than what is left of its row, or
  // data ending inside a row, fails and names that row.
  for (const auto& c : cases) {
    uint16_t dst[2][5] = {};
    std::string error;
    EXPECT_FALSE(DecodeRLE16(c.rows, reinterpret_cast<uint8_t*>(dst), 5, 2, 10, &error)) << c.name;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
  }
}

TEST(Rle16, EncodeDecodeRoundTrip) {
  std::vector<uint16_t> px(37 * 9);
  // Every third group of seven pixels is the value 5, a run; elsewhere each pixel differs from the
  // last, so both packet kinds are encoded.
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint16_t>((i / 7) % 3 ? i * 31 : 5);
  const auto rows = EncodeRLE16(px.data(), 37, 9, 37);
  std::vector<uint16_t> back(px.size());
  // A pitch of 74 bytes is 37 two-byte pixels, so decoded rows have no padding.
  ASSERT_TRUE(DecodeRLE16(rows, reinterpret_cast<uint8_t*>(back.data()), 37, 9, 74));
  EXPECT_EQ(back, px);
  const auto file = BuildT16(37, 9, D3DFMT_A4R4G4B4, rows);
  auto img = ParseT16(file, nullptr);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->width, 37u);
  // The header keeps the format given to BuildT16; D3DFMT_A4R4G4B4 has the value 26.
  EXPECT_EQ(img->format, 26u);
  std::unique_ptr<Texture> t(CreateRLE16Texture(img->rows, 37, 9, img->format));
  ASSERT_TRUE(t);
}

TEST(T16, HeadersThatDoNotFitTheirDataAreRejected) {
  std::string error;
  // 20 bytes cannot hold the 36-byte header, and a width of 100000 is refused even with a whole
  // header.
  EXPECT_FALSE(ParseT16(std::vector<uint8_t>(20, 0), &error));
  EXPECT_NE(error.find("36-byte header"), std::string::npos);
  // 100000 x 1: out of range.
  EXPECT_FALSE(ParseT16(BuildT16(100000, 1, 23, {}), &error));
}

std::unique_ptr<Texture> Surface(uint32_t format, int w, int h, uint16_t fill) {
  // Creates a w × h texture and writes fill into its first w * h 16-bit pixels; At reads one pixel
  // back using the lock's pitch.
  std::unique_ptr<Texture> t(Texture::Create(w, h, format, nullptr));
  D3DLOCKED_RECT lr;
  t->LockRect(0, &lr, nullptr, 0);
  for (int i = 0; i < w * h; ++i) static_cast<uint16_t*>(lr.pBits)[i] = fill;
  t->UnlockRect(0);
  return t;
}
uint16_t At(Texture* t, int x, int y) {
  D3DLOCKED_RECT lr;
  t->LockRect(0, &lr, nullptr, 0);
  const uint16_t v = static_cast<uint16_t*>(lr.pBits)[y * (lr.Pitch / 2) + x];
  t->UnlockRect(0);
  return v;
}

// A damaged row ends the decoding; the rows before it stay and the rest is left transparent,
// whether the picture comes from rows in memory or from a file.
TEST(Rle16, DamagedRowsKeepTheRowsBeforeThem) {
  // Each good row is a run of four pixels of 7, 8, and so on, so (3, y) reads 7 + y for a decoded
  // row and 0 for a transparent one; the third case's literal announces 3 pixels but carries one.
  struct Case {
    const char* name;
    std::vector<uint8_t> rows;
    int good_rows;
  } cases[] = {
      {"run past row 1", Words({0x8004, 7, 0x8004, 8, 0x8006, 9}), 2},
      {"literal past row 0", Words({0x0005, 1, 2, 3, 4, 5, 0x8004, 8}), 0},
      {"data ends in row 2", Words({0x8004, 7, 0x8004, 8, 0x0003, 1}), 2},
  };
  // A temporary game root holds the damaged file, and GameRoot points there so LoadRLE16Texture
  // can find it by name.
  const auto root = std::filesystem::temp_directory_path() / "meridian-rle16-damaged";
  std::filesystem::create_directories(root);
  GameFiles files(root);
  GameRoot = &files;
  // Put back however the test ends, so that a failure here cannot reach the next test.
  struct Restore {
    std::filesystem::path dir;
    ~Restore() {
      GameRoot = nullptr;
      std::filesystem::remove_all(dir);
    }
  } restore{root};
  for (const auto& c : cases) {
    ASSERT_TRUE(
        WriteFileAtomic(root / "Bad.T16", BuildT16(4, 3, D3DFMT_A1R5G5B5, c.rows), nullptr));
    // Invalidate is called after each rewrite of Bad.T16, before it is loaded again.
    files.Invalidate();
    testing::internal::CaptureStderr();
    // The loader must report the damage as exactly one stderr line quoting the file name, and
    // still return a texture.
    std::unique_ptr<Texture> loaded(LoadRLE16Texture("Bad.T16", nullptr, nullptr, 0));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("\"Bad.T16\""), std::string::npos) << c.name << ": " << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.name << ": " << err;
    // Decoding the same rows from memory must give the same picture as the loaded file.
    std::unique_ptr<Texture> made(CreateRLE16Texture(c.rows, 4, 3, D3DFMT_A1R5G5B5));
    for (Texture* t : {loaded.get(), made.get()}) {
      ASSERT_NE(t, nullptr) << c.name;
      for (int y = 0; y < 3; ++y)
        EXPECT_EQ(At(t, 3, y), y < c.good_rows ? 7 + y : 0) << c.name << " row " << y;
    }
  }
}

TEST(CopySurfaceRect, FormatRulesAndClipping) {
  // Each case fills a 4 × 4 source and a destination of 0xAAAA, copies the top-left 2 × 2 to (1,1)
  // and reads it back: 0xAAAA there means the pixel was skipped, and (0,0) must never change.
  struct Case {
    uint32_t src_format, dst_format;
    uint16_t src, expect;
  } cases[] = {
      {D3DFMT_A1R5G5B5, D3DFMT_R5G6B5, 0x8000, 0xAAAA},    // black (low 15 bits 0) skipped
      {D3DFMT_X1R5G5B5, D3DFMT_R5G6B5, 0x7C00, 0x7C00},    // copied as is
      {D3DFMT_A4R4G4B4, D3DFMT_A1R5G5B5, 0xEFFF, 0xAAAA},  // alpha below 15: skipped
      // Copied pixels are opaque: bit 15 set in 1-5-5-5.
      {D3DFMT_A4R4G4B4, D3DFMT_A1R5G5B5, 0xF8C3, (0x8000 | 0x800 << 3 | 0xC0 << 2 | 0x3 << 1)},
      {D3DFMT_A4R4G4B4, D3DFMT_R5G6B5, 0xF8C3, (0x8 << 12 | 0xC0 << 3 | 0x3 << 1)},
      {D3DFMT_R5G6B5, D3DFMT_R5G6B5, 0x0000, 0x0000},  // other formats: as is, black too
  };
  for (const auto& c : cases) {
    auto src = Surface(c.src_format, 4, 4, c.src);
    auto dst = Surface(c.dst_format, 4, 4, 0xAAAA);
    CopySurfaceRect(src.get(), RECT{0, 0, 2, 2}, dst.get(), 1, 1);
    EXPECT_EQ(At(dst.get(), 1, 1), c.expect) << std::hex << c.src;
    EXPECT_EQ(At(dst.get(), 0, 0), 0xAAAA);
  }
  // A rectangle hanging over the destination's right and bottom edges is cut there.
  auto src = Surface(D3DFMT_R5G6B5, 8, 8, 0x1234);
  auto dst = Surface(D3DFMT_R5G6B5, 4, 4, 0xAAAA);
  // An 8 × 8 rectangle placed at (2,2) in a 4 × 4 destination keeps only the 2 × 2 that fits:
  // (3,3) is written while (1,3), left of the origin, keeps its fill.
  CopySurfaceRect(src.get(), RECT{0, 0, 8, 8}, dst.get(), 2, 2);
  EXPECT_EQ(At(dst.get(), 3, 3), 0x1234);
  EXPECT_EQ(At(dst.get(), 1, 3), 0xAAAA);
}

TEST(DrawGridLines, EveryStepthRowAndColumnBecomesClear) {
  auto t = Surface(D3DFMT_A1R5G5B5, 8, 8, 0xFFFF);
  // With step 4 on an 8 × 8 texture, the probes (3,0) and (0,7) land on cleared lines and read 0,
  // while (2,2) and (4,5) keep the 0xFFFF fill.
  DrawGridLines(t.get(), 8, 8, 4);
  EXPECT_EQ(At(t.get(), 3, 0), 0);
  EXPECT_EQ(At(t.get(), 0, 7), 0);
  EXPECT_EQ(At(t.get(), 2, 2), 0xFFFF);
  EXPECT_EQ(At(t.get(), 4, 5), 0xFFFF);
}

}  // namespace
