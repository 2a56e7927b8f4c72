// Animation files: the action table, building and reading files, the shared cache, selections
// and frame decoding, and damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>

#include "anim/ActionCode.h"
#include "anim/AnmData.h"
#include "anim/AnmFile.h"
#include "platform/Endian.h"
#include "platform/GameFiles.h"
#include "platform/ImageIO.h"
#include "platform/Texture.h"
#include "support/TempGameRoot.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Lookup ignores case, and KNOK_BACK and KNOCK_BACK are separate entries with different codes. The
// ATTACKnn cases map to 100 + nn up to ATTACK40, so ATTACK41 is unknown. Unknown names, the empty
// name and END all give -1. END is also the table's last entry, with code -1.
TEST(ActionCode, NamesAndFamilies) {
  struct Case {
    const char* name;
    int code;
  } cases[] = {{"bstand", 3},     {"BSTAND", 3},     {"KNOK_BACK", 7}, {"KNOCK_BACK", 13},
               {"ATTACK07", 107}, {"attack40", 140}, {"MAGIC00", 200}, {"EFFECT20", 320},
               {"BOX001", 411},   {"HIT001", 501},   {"OBJ020", 620},  {"FIREWALL020", 720},
               {"JUMP", 22},      {"ATTACK41", -1},  {"END", -1},      {"", -1}};
  for (const auto& c : cases) EXPECT_EQ(ActionCodeOf(c.name), c.code) << c.name;
  EXPECT_STREQ(ActionCodeTable().back().Name, "END");
  EXPECT_EQ(ActionCodeTable().back().Code, -1);
}

// A frame of a solid colour with a one-pixel mark at its top-left.
AnmImage Solid(int w, int h, uint32_t argb, int ox = 380, int oy = 300) {
  AnmImage img;
  img.OffsetX = ox;
  img.OffsetY = oy;
  img.Width = w;
  img.Height = h;
  img.Argb.assign(static_cast<size_t>(w) * h, argb);
  // Pixel 0 becomes opaque white so that a decoded texture's first pixel can be told apart from
  // the fill; this needs w * h of at least 1.
  img.Argb[0] = 0xFFFFFFFF;
  return img;
}

// Walk comes first, so stand (code 3) is record 1 in the built file. Stand has three body
// directions of two 20 × 30 frames each. Direction d's first frame is filled with 0xFF112233 +
// 0x110000 * d, so direction 1 is 0xFF223233. Only one shadow direction is given, which is
// direction 0.
AnmFileSpec Figure(bool rle) {
  AnmFileSpec desc;
  desc.BodyWidth = 32;
  desc.BodyHeight = 32;
  desc.ShadowWidth = 32;
  desc.ShadowHeight = 16;
  desc.Rle16 = rle;
  AnmAction stand;
  stand.Code = 3;
  stand.Name = "BSTAND";
  for (int d = 0; d < 3; ++d)
    stand.Dirs.push_back({Solid(20, 30, 0xFF112233 + 0x110000 * d), Solid(20, 30, 0xFF445566)});
  stand.Shadows.push_back({Solid(20, 8, 0x80000000), Solid(20, 8, 0x80000000)});
  AnmAction walk;
  walk.Code = 1;
  walk.Name = "BWALK";
  walk.Dirs.push_back({Solid(16, 16, 0xFF00FF00)});
  desc.Actions = {walk, stand};
  return desc;
}

TEST(AnmFile, BuildAndReadGiveTheSamePictures) {
  for (bool rle : {true, false}) {
    const AnmFileSpec desc = Figure(rle);
    std::string error;
    auto bytes = BuildAnm(desc, &error);
    ASSERT_TRUE(bytes) << error;
    std::vector<std::string> problems;
    auto back = ReadAnm(*bytes, &problems);
    ASSERT_TRUE(back);
    EXPECT_TRUE(problems.empty());
    ASSERT_EQ(back->Actions.size(), 2u);
    // Actions are read back in the order the spec listed them, which puts BSTAND second.
    const auto& a = back->Actions[1];
    EXPECT_EQ(a.Name, "BSTAND");
    ASSERT_EQ(a.Dirs.size(), 3u);
    ASSERT_EQ(a.Shadows.size(), 1u);
    const auto& f = a.Dirs[2][0];
    EXPECT_EQ(f.OffsetX, 380);
    EXPECT_EQ(f.Width, 20);
    // RLE16 frames keep four bits a channel; image frames keep everything.
    const uint32_t want = desc.Actions[1].Dirs[2][0].Argb[5];
    EXPECT_EQ(f.Argb[5], rle ? ExpandPixel16(26, PackPixel16(26, want)) : want);
  }
  std::string error;
  AnmFileSpec bad = Figure(true);
  // The walk action's only frame is replaced, so the texture-size check must cover every action,
  // not just the first.
  bad.Actions[0].Dirs[0][0] = Solid(64, 64, 0xFFFFFFFF);  // larger than the 32 × 32 texture
  EXPECT_FALSE(BuildAnm(bad, &error));
  EXPECT_NE(error.find("larger than its texture"), std::string::npos);
}

// An action count that the file cannot hold marks the header as damaged: the tool's reader
// gives up at once with one problem, whatever the size of the count.
TEST(AnmFile, ActionCountsPastTheFileMakeItDamaged) {
  auto bytes = BuildAnm(Figure(true), nullptr);
  ASSERT_TRUE(bytes);
  // This is the smallest count whose records could not all fit, even if everything after the
  // header were records.
  const auto one_more = static_cast<uint32_t>((bytes->size() - kAnmHeaderSize) / kAnmRecSize + 1);
  // The larger counts make sure that huge values, up to the 32-bit maximum, still give one problem
  // rather than a wrapped size.
  for (uint32_t count : {one_more, 16777256u, 0xFFFFFFFFu}) {
    std::vector<uint8_t> bad = *bytes;
    // The action count is stored in the file's first four bytes.
    StoreU32(bad.data(), count);
    std::vector<std::string> problems;
    EXPECT_FALSE(ReadAnm(bad, &problems)) << count;
    ASSERT_EQ(problems.size(), 1u) << count;
    EXPECT_NE(problems[0].find("damaged"), std::string::npos) << problems[0];
  }
}

// Each test gets the RLE figure as Data/Anm/Hero.Anm in its own game root. file_ keeps the bytes
// so tests can write damaged copies next to it.
class AnmDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto bytes = BuildAnm(Figure(true), nullptr);
    ASSERT_TRUE(bytes);
    file_ = *bytes;
    ASSERT_TRUE(root_.Write("Data/Anm/Hero.Anm", file_));
  }
  // By TearDown the handles in the test body are already destroyed, so clearing here does not trip
  // the debug check for held files.
  void TearDown() override { ClearAnmCache(); }
  test_support::TempGameRoot root_{"anm"};
  std::vector<uint8_t> file_;
};

// Names match without regard to case, so Hero and HERO share one cached object. Users counts live
// handles. A move hands the count over without raising it and leaves the source empty.
TEST_F(AnmDataTest, SharedByNameWithReferenceCounts) {
  AnmHandle a = LoadAnm("Hero");
  AnmHandle b = LoadAnm("HERO");
  EXPECT_EQ(a.get(), b.get());
  EXPECT_EQ(a->Users(), 2);
  {
    AnmHandle copy = a;
    EXPECT_EQ(a->Users(), 3);
  }
  AnmHandle moved = std::move(a);
  EXPECT_FALSE(a);
  EXPECT_EQ(moved->Users(), 2);
  moved = b;  // the same object: still two holders
  EXPECT_EQ(b->Users(), 2);
  moved.Reset();
  // One holder is left, so the entry stays cached; the last Reset removes it.
  ASSERT_EQ(AnmCache.size(), 1u);
  b.Reset();
  EXPECT_TRUE(AnmCache.empty());
  EXPECT_FALSE(LoadAnm(nullptr));
}

#ifndef NDEBUG
// The check for handles still held runs only in debug builds. Its message gives each held file's
// name and handle count.
TEST_F(AnmDataTest, ClearingTheCacheWhileAHandleLivesStopsADebugBuild) {
  AnmHandle held = LoadAnm("Hero");
  EXPECT_DEATH(ClearAnmCache(), "still held.*Hero \\(1 handles\\)");
}
#endif

// Result is 1 when only a body block was found and 2 when a shadow came with it, as these cases
// show.
TEST_F(AnmDataTest, SelectionsFallBackAndFramesDecode) {
  AnmHandle a = LoadAnm("Hero");
  ASSERT_EQ(a->Recs.size(), 2u);
  auto s = a->SelectRec(3, 2);
  EXPECT_EQ(s.Rec, 1);
  EXPECT_EQ(s.Dir, 2);
  EXPECT_EQ(s.Result, 1);  // shadows only in direction 0
  s = a->SelectRec(3, 5);  // direction 5 has no frames: direction 0
  EXPECT_EQ(s.Dir, 0);
  EXPECT_EQ(s.Result, 2);
  ASSERT_NE(s.Shadow, nullptr);
  // An unknown code falls back to record 0, which here is the walk action.
  s = a->SelectRec(999, 0);  // no such code: record 0
  EXPECT_EQ(s.Rec, 0);
  EXPECT_EQ(a->SelectRecByName("bstand", 1).Rec, 1);
  s = a->SelectRec(3, 1);
  ASSERT_NE(s.Body, nullptr);
  ASSERT_EQ(s.Body->Frames.size(), 2u);
  // The texture matches the 32 × 32 body size given in Figure.
  std::unique_ptr<Texture> tex(Texture::Create(32, 32, D3DFMT_A4R4G4B4, nullptr));
  ASSERT_TRUE(a->DecodeFrame(tex.get(), *s.Body, 0));
  EXPECT_EQ(tex->Argb()[0], 0xFFFFFFFFu);
  // Direction 1's fill, 0xFF223233, after the same 16-bit round trip the file applies.
  EXPECT_EQ(tex->Argb()[5], ExpandPixel16(26, PackPixel16(26, 0xFF112233 + 0x110000)));
  // The block holds two frames, so index 2 is out of range.
  EXPECT_FALSE(a->DecodeFrame(tex.get(), *s.Body, 2));  // no such frame
  std::unique_ptr<Texture> small(Texture::Create(8, 8, D3DFMT_A4R4G4B4, nullptr));
  // The 20 × 30 frame cannot fit in 8 × 8.
  EXPECT_FALSE(a->DecodeFrame(small.get(), *s.Body, 0));  // would not fit
}

TEST_F(AnmDataTest, DamagedAndMissingFilesDrawNothing) {
  // Record 1's direction 1 block offset points past the end of the file.
  std::vector<uint8_t> bad = file_;
  const size_t rec1 = kAnmHeaderSize + kAnmRecSize;
  // As in the frame cache test, body direction offsets start 60 bytes into a record, four bytes
  // each, so +4 is direction 1. Filling it with 0x7F bytes puts it far past the end.
  std::memset(bad.data() + rec1 + 60 + 4, 0x7F, 4);
  ASSERT_TRUE(root_.Write("Data/Anm/Bad.Anm", bad));
  // A header claiming more records than the file holds.
  std::vector<uint8_t> shortfile(file_.begin(), file_.begin() + kAnmHeaderSize + 100);
  ASSERT_TRUE(root_.Write("Data/Anm/Short.Anm", shortfile));
  // The load warnings go to stderr and are checked at the end.
  testing::internal::CaptureStderr();
  AnmHandle a = LoadAnm("Bad");
  auto s = a->SelectRec(3, 1);
  EXPECT_EQ(s.Body, nullptr);
  EXPECT_NE(a->SelectRec(3, 0).Body, nullptr);  // the other directions still load
  AnmHandle sh = LoadAnm("Short");
  EXPECT_TRUE(sh->Recs.empty());
  EXPECT_EQ(sh->SelectRec(3, 0).Result, 0);
  AnmHandle none = LoadAnm("Nobody");
  EXPECT_TRUE(none->Recs.empty());
  // A name that climbs out of the data folder loads as empty, just like a missing file.
  AnmHandle climb = LoadAnm("..\\..\\etc\\passwd");
  EXPECT_TRUE(climb->Recs.empty());
  AnmHandle longname = LoadAnm("AVeryLongNameOverFifteen");
  // Names are cut to 15 characters.
  EXPECT_EQ(std::strlen(longname->Name), 15u);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("past the end"), std::string::npos) << err;
  EXPECT_NE(err.find("do not fit"), std::string::npos) << err;
}

TEST_F(AnmDataTest, ActionCountPastTheFileIsLikeAMissingFile) {
  // The whole file is there, but the count claims one record more than it can hold.
  std::vector<uint8_t> bad = file_;
  StoreU32(bad.data(), static_cast<uint32_t>((bad.size() - kAnmHeaderSize) / kAnmRecSize + 1));
  ASSERT_TRUE(root_.Write("Data/Anm/Count.Anm", bad));
  testing::internal::CaptureStderr();
  AnmHandle a = LoadAnm("Count");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(a->Recs.empty());
  EXPECT_EQ(a->SelectRec(3, 0).Result, 0);
  // The whole load reports exactly one line, which names the file, rather than a line for each
  // record.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("Count.Anm\": damaged"), std::string::npos) << err;
}

}  // namespace
