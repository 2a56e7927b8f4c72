// The game session's save: bytes laid out by hand and the saves the demo game writes go through
// the session and come back byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "data/GameSession.h"
#include "data/Tables.h"
#include "platform/Endian.h"
#include "platform/GameFiles.h"
#include "support/DemoCopy.h"
#include "support/GameRun.h"
#include "support/ScopedGlobal.h"
#include "support/TempGameRoot.h"

namespace fs = std::filesystem;
using test_support::Exited;

namespace {

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A save written by the file's layout alone, not by the records: every byte is set, so a block
// read to or written from the wrong place changes the result.
TEST(SessionSave, ASaveLaidOutByHandRoundTrips) {
  std::vector<uint8_t> bytes(kSaveSize);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
  auto put = [&](size_t at, int32_t v) { platform::StoreU32(bytes.data() + at, uint32_t(v)); };
  auto name = [&](size_t at, const char* s) {
    std::memset(bytes.data() + at, 0, 16);
    std::memcpy(bytes.data() + at, s, std::strlen(s));
  };
  put(0, 1), name(4, "T01R02"), put(20, 640), put(24, 352);   // the town record
  put(28, 0), name(32, "D01R03"), put(48, 96), put(52, 128);  // the return record
  put(56, 7);                                                 // CharInfo: the level
  put(56 + 40, 321);                                          // CharInfo: the HP
  put(156, 4321);                                             // the bag: the gold
  for (size_t c = 0; c < 120; ++c) put(160 + 4 * c, -1);      // an empty grid
  put(160 + 480 + 512, 2);                                    // two quest entries
  put(1424 + 4 * 3999, 55);                                   // the last story counter
  put(17424 + 4 * 1999, -1);                                  // the last box, taken
  put(25424 + 164 * 7, 77);                                   // monster row 7's id

  GameSession session;
  GameTables tables;
  std::string error;
  ASSERT_TRUE(session.ParseSave(bytes, tables, &error)) << error;
  EXPECT_EQ(session.Town.HeroIndex, 1);
  EXPECT_STREQ(session.Town.MapName, "T01R02");
  EXPECT_EQ(session.Town.Y, 352);
  EXPECT_STREQ(session.Return.MapName, "D01R03");
  EXPECT_EQ(session.Return.X, 96);
  EXPECT_EQ(session.Hero.Level, 7);
  EXPECT_EQ(session.Hero.HP, 321);
  EXPECT_EQ(session.Bag.Gold, 4321);
  EXPECT_EQ(session.Bag.QuestCount, 2);
  EXPECT_EQ(session.Manci[3999], 55);
  EXPECT_EQ(session.Boxes[1999], -1);
  ASSERT_EQ(tables.Monsters.size(), kMonsterRows);
  EXPECT_EQ(tables.Monsters[7].Id, 77);
  EXPECT_EQ(session.BuildSave(tables), bytes);

  // Bytes that are no save leave the session as it was.
  const std::vector<uint8_t> before = session.BuildSave(tables);
  EXPECT_FALSE(session.ParseSave(std::span(bytes).first(kSaveSize - 1), tables, &error));
  EXPECT_EQ(session.BuildSave(tables), before);
}

// The saves the demo game writes for each hero, at the start of a new game and when the program
// ends, are read and written again unchanged.
TEST(SessionSave, TheDemoGamesSavesRoundTrip) {
  test_support::DemoCopy demo("session-save", MERIDIAN_DEMO_ROOT);
  for (const char* start : {"new:0", "new:1"}) {
    const auto run = test_support::GameRun(MERIDIAN_BIN, demo.Dir())
                         .Headless()
                         .Root(demo.Root())
                         .Start(start)
                         .Frames(30)
                         .Run();
    ASSERT_EQ(run.exit, Exited(0)) << run.err;
  }
  platform::GameFiles files(demo.Root());
  test_support::ScopedGlobal<platform::GameFiles*> root(GameRoot, &files);
  GameSession reset;
  InitData(reset);
  for (const char* save : {"Panda.SAV", "Falcon.SAV"}) {
    const std::vector<uint8_t> bytes = ReadBytes(demo.Root() / "Save" / save);
    ASSERT_EQ(bytes.size(), kSaveSize) << save;
    GameSession session;
    std::string error;
    ASSERT_TRUE(session.ParseSave(bytes, Data, &error)) << save << ": " << error;
    EXPECT_GE(session.Hero.Level, 1) << save;
    EXPECT_EQ(session.BuildSave(Data), bytes) << save;
  }
}

// A save that fails keeps the floors it was to write and the old game's floors it was to
// remove; the next save that can be written carries both.
TEST(SessionSave, AFailedSaveKeepsEverythingForTheNextOne) {
  test_support::TempGameRoot root("session-retry");
  Data = {};
  Data.Items.resize(4);
  GameSession game;
  game.Hero.Level = 1;
  game.Floors["D01R02"] = {{64, 96, 2}};
  game.ForgetOldFloors = true;
  const std::vector<uint8_t> old_floor = {0, 0, 0, 0};
  ASSERT_TRUE(root.Write("Save/Panda/D01R01.ITM", old_floor));
  ASSERT_TRUE(root.Write("Save/Panda.SAV.new~/in-the-way", old_floor));
  EXPECT_FALSE(SaveGame(game));
  root.Files().Invalidate();
  EXPECT_TRUE(root.Files().Exists("Save\\Panda\\D01R01.ITM"));
  EXPECT_FALSE(root.Files().Exists("Save\\Panda\\D01R02.ITM"));
  EXPECT_EQ(game.Floors.size(), 1u);

  fs::remove_all(root / "Save" / "Panda.SAV.new~");
  root.Files().Invalidate();
  ASSERT_TRUE(SaveGame(game));
  root.Files().Invalidate();
  EXPECT_FALSE(root.Files().Exists("Save\\Panda\\D01R01.ITM"));
  EXPECT_EQ(root.Files().ReadAll("Save\\Panda\\D01R02.ITM"),
            BuildGroundItems(std::vector<GroundItem>{{64, 96, 2}}));
  EXPECT_TRUE(game.Floors.empty());
  EXPECT_FALSE(game.ForgetOldFloors);
}

}  // namespace
