// The map files: what the writers produce the readers take back field for field, and damaged
// files are refused with a reason instead of being read past their end.
#include <gtest/gtest.h>

#include <cstring>

#include "map/MapFile.h"
#include "platform/D3DTypes.h"
#include "platform/Endian.h"

namespace {

// The two textures and the two effects are each the same record, so the counts of 2 are exercised.
// The value of W lies below 2^24, so a float holds it exactly.
MapFileData Sample() {
  MapFileData f;
  SetField(f.Header.MapName, "T01R01");
  SetField(f.Header.FloorName, "Grass");
  TexRec t;
  t.Id = 4;
  t.Width = 96;
  t.Height = 120;
  SetField(t.Name, "HouseRed");
  f.Textures = {t, t};
  ObjRec o;
  o.Id = 7;
  o.TexIndex = 1;
  o.X = 10.5f;
  o.Y = -3;
  o.Z = 2;
  o.Width = 96;
  o.High = 120;
  o.Left = 1;
  o.Top = 2;
  o.Right = 95;
  o.Bottom = 119;
  o.Kind = 1;
  o.Line[0] = 10;
  o.Line[1] = 117;
  o.Line[2] = 106;
  o.Line[3] = 117;
  o.W = 1234567;
  f.Objects = {o};
  EffRec e;
  SetField(e.Name, "FloorEff");
  e.X = 300;
  e.Y = 400;
  e.Z = 1;
  e.Action = 292;
  e.Dir = 3;
  e.Speed = 80;
  e.Type = 1;
  f.Effects = {e, e};
  return f;
}

TEST(MapFile, RoundTripsEveryField) {
  const MapFileData f = Sample();
  const auto bytes = BuildMapFile(f);
  // The expected size is a 32-byte header, a 4-byte texture count, two 32-byte textures, a 4-byte
  // object count, one 108-byte object, a 4-byte effect count and two 120-byte effects, which comes
  // to 456 bytes.
  ASSERT_EQ(bytes.size(), 32 + 4 + 2 * 32 + 4 + 108 + 4 + 2 * 120);
  std::string error;
  auto back = ParseMapFile(bytes, &error);
  ASSERT_TRUE(back) << error;
  // Building again from the parsed data must give the same bytes, so a field that the reader drops
  // or changes fails here, even when no check below names it.
  EXPECT_EQ(BuildMapFile(*back), bytes);
  EXPECT_EQ(FieldText(back->Header.FloorName), "Grass");
  EXPECT_EQ(back->Objects[0].W, 1234567.0f);
  EXPECT_EQ(back->Objects[0].Kind, 1);
  EXPECT_EQ(back->Effects[1].Action, 292);
  EXPECT_EQ(FieldText(back->Textures[1].Name), "HouseRed");

  std::vector<NpcRec> people(3);
  for (int i = 0; i < 3; ++i) {
    people[i].Id = 100 + i;
    SetField(people[i].Name, "Npc00" + std::to_string(i));
    people[i].X = 32.0f * i;
    people[i].Y = 64;
    people[i].Action = 15;
    people[i].Dir = i;
  }
  const auto npc = BuildNpcFile(people);
  // A 4-byte count followed by three 120-byte records makes 364 bytes.
  ASSERT_EQ(npc.size(), 4u + 3 * 120);
  auto npc_back = ParseNpcFile(npc, &error);
  ASSERT_TRUE(npc_back) << error;
  EXPECT_EQ(BuildNpcFile(*npc_back), npc);

  // Every field of the first cell is set to a non-zero value, so fields that overlap in the
  // packing would fail one of the checks below.
  const std::vector<uint32_t> grid = {MakeCell(true, 2, 31, 5, 10000), 0,
                                      MakeCell(false, 3, 1, 0, 7)};
  auto mif = ParseMif(BuildMif(grid), 3);
  ASSERT_TRUE(mif);
  EXPECT_EQ(*mif, grid);
  EXPECT_TRUE(CellBlocked((*mif)[0]));
  EXPECT_EQ(CellSound((*mif)[0]), 2);
  EXPECT_EQ(CellDoor((*mif)[0]), 31);
  EXPECT_EQ(CellRegion((*mif)[0]), 5);
  EXPECT_EQ(CellEvent((*mif)[0]), 10000);
}

TEST(MapFile, DamagedFilesAreRefused) {
  const auto good = BuildMapFile(Sample());
  auto with_u32 = [&](size_t at, uint32_t v) {
    auto b = good;
    platform::StoreU32(b.data() + at, v);
    return b;
  };
  // The object count follows the 32-byte header, the 4-byte texture count and two 32-byte
  // textures, at offset 100. The effect count follows that count and the one 108-byte object, at
  // offset 212.
  const size_t obj_count_at = 32 + 4 + 2 * 32;
  const size_t eff_count_at = obj_count_at + 4 + 108;
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"header cut", {good.begin(), good.begin() + 20}},
      {"no texture count", {good.begin(), good.begin() + 32}},
      {"texture count past the end", with_u32(32, 3)},
      {"huge texture count", with_u32(32, 0xFFFFFFFFu)},
      {"object count past the end", with_u32(obj_count_at, 4)},
      {"effect count past the end", with_u32(eff_count_at, 3)},
      {"last effect cut", {good.begin(), good.end() - 1}},
  };
  // Each refusal must also give a non-empty reason.
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseMapFile(c.bytes, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  std::string error;
  // The first call gives a 4-byte count and no records after it.
  EXPECT_FALSE(ParseNpcFile(std::vector<uint8_t>{2, 0, 0, 0}, &error));
  EXPECT_FALSE(ParseNpcFile(std::vector<uint8_t>{}, &error));
  // A .Mif is taken only at exactly the grid's size.
  EXPECT_FALSE(ParseMif(std::vector<uint8_t>(2600), 651));
  EXPECT_TRUE(ParseMif(std::vector<uint8_t>(2604), 651));
}

TEST(MapFile, FloorDirectoryIsChecked) {
  // Six identical 4-byte tiles are used, one for each cell of the 3 x 2 layout.
  const std::vector<std::vector<uint8_t>> tiles(6, std::vector<uint8_t>{0x80 | 0, 0x80, 0, 0});
  const auto good = BuildMT16(300, 200, 3, 2, 128, 128, platform::D3DFMT_R5G6B5, tiles);
  std::string error;
  auto dir = ParseM16Directory(good, good.size(), &error);
  ASSERT_TRUE(dir) << error;
  EXPECT_EQ(dir->Tiles.size(), 6u);
  // The 28-byte header and six 16-byte directory entries take 124 bytes, and five earlier 4-byte
  // tiles add 20, so tile 5 starts at 144.
  EXPECT_EQ(dir->Tiles[5].Offset, 28u + 6 * 16 + 5 * 4);
  auto with_u32 = [&](size_t at, uint32_t v) {
    auto b = good;
    platform::StoreU32(b.data() + at, v);
    return b;
  };
  // The cases write to these offsets: columns at 8, the tile count at 16, the pixel format at 24,
  // and the 16-byte directory entries from 28.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"header cut", {good.begin(), good.begin() + 27}},
      {"count is not columns x rows", with_u32(16, 7)},
      {"no columns", with_u32(8, 0)},
      {"32-bit pixels", with_u32(24, platform::D3DFMT_A8R8G8B8)},
      {"directory cut", {good.begin(), good.begin() + 28 + 5 * 16}},
      {"tile data past the end", with_u32(28 + 5 * 16 + 12, 0xFFFFFFF0u)},
      {"tile 0 of no width", with_u32(28, 0)},
  };
  for (const auto& c : cases)
    EXPECT_FALSE(ParseM16Directory(c.bytes, good.size(), &error)) << c.what;
}

TEST(MapFile, NamesAreUpperCasedAndDungeonsFound) {
  MapHeader h;
  SetField(h.MapName, "d01r02");
  UpperMapName(h.MapName);
  EXPECT_EQ(FieldText(h.MapName), "D01R02");
  EXPECT_TRUE(IsDungeonName(h.MapName));
  SetField(h.MapName, "t01");
  UpperMapName(h.MapName);
  EXPECT_FALSE(IsDungeonName(h.MapName));
  // A name filling its whole field is cut at 15 bytes when read.
  std::vector<uint8_t> bytes = BuildMapFile(Sample());
  // With no terminator among the 16 bytes, the reader keeps only the first 15.
  std::memset(bytes.data(), 'a', 16);
  auto f = ParseMapFile(bytes, nullptr);
  ASSERT_TRUE(f);
  EXPECT_EQ(FieldText(f->Header.MapName).size(), 15u);
}

}  // namespace
