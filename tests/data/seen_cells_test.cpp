// The area map's memory: the cells seen of each map, saved as one more file of the save set,
// and the table that names each map's area.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/GameSession.h"
#include "data/Messages.h"
#include "data/PackBag.h"
#include "data/SaveGame.h"
#include "data/SeenCells.h"
#include "data/Tables.h"
#include "support/TempGameRoot.h"

namespace {

// Two grids for the file tests. D01R01's mark reaches column 20 but is clipped to column 8, the
// last of its 9, so only the end cell of each of its two rows is seen.
SeenMaps TwoMaps() {
  SeenMaps maps;
  maps["T01R01"].Fit(5, 3);
  maps["T01R01"].Mark(1, 1, 3, 2);
  maps["D01R01"].Fit(9, 2);  // 18 cells: the bits run past a byte's end
  maps["D01R01"].Mark(8, 0, 20, 1);
  return maps;
}

// Mark's corners are inclusive and clipped to the grid. (-3,-3) to (1,1) on a 4x4 grid keeps cells
// 0..1 each way, which is 4 of 16. It returns true because a cell turned seen; marking the same
// cells again returns false.
TEST(SeenCells, MarksClipToTheGridAndCountTheShareSeen) {
  SeenCells s;
  s.Fit(4, 4);
  EXPECT_TRUE(s.Mark(-3, -3, 1, 1));
  EXPECT_FALSE(s.Mark(0, 0, 1, 1));  // nothing new
  EXPECT_TRUE(s.Seen(1, 1));
  EXPECT_FALSE(s.Seen(2, 1));
  EXPECT_FALSE(s.Seen(-1, 0));
  EXPECT_DOUBLE_EQ(s.Fraction(), 4.0 / 16);
  s.Fit(4, 4);  // the same grid keeps what was seen
  EXPECT_DOUBLE_EQ(s.Fraction(), 4.0 / 16);
  s.Fit(5, 4);  // an edited map starts unseen
  EXPECT_DOUBLE_EQ(s.Fraction(), 0);
}

// BuildSeenFile and ParseSeenFile must agree on every map's width and cell bits, and an empty set
// of maps also makes a file that parses.
TEST(SeenCells, TheFileReadsBackCellForCell) {
  const SeenMaps maps = TwoMaps();
  SeenMaps back;
  std::string error;
  ASSERT_TRUE(ParseSeenFile(BuildSeenFile(maps), back, &error)) << error;
  ASSERT_EQ(back.size(), 2u);
  for (const auto& [name, seen] : maps) {
    EXPECT_EQ(back[name].Cols, seen.Cols) << name;
    EXPECT_EQ(back[name].Cells, seen.Cells) << name;
  }
  // back still holds two maps here, so success on the empty file shows that parsing replaces what
  // was held rather than adding to it.
  EXPECT_TRUE(ParseSeenFile(BuildSeenFile({}), back, &error)) << error;
  EXPECT_TRUE(back.empty());
}

TEST(SeenCells, DamagedFilesAreRefusedWholeAndSayWhy) {
  const std::vector<uint8_t> good = BuildSeenFile(TwoMaps());
  // Each damaged copy is the good file with one byte overwritten. The cases put the map count at
  // byte 4 and the first map's width at byte 8 + 16.
  auto with = [&](size_t at, uint8_t v) {
    std::vector<uint8_t> b = good;
    b[at] = v;
    return b;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* says;
  } cases[] = {
      {"empty", {}, "no seen-cells file"},
      {"another file", with(0, 'X'), "no seen-cells file"},
      {"a count past its maps", with(4, 3), "ends inside map 3"},
      {"cut in the cells", std::vector<uint8_t>(good.begin(), good.end() - 1), "short"},
      {"a map of no width", with(8 + 16, 0), "no size"},
  };
  for (const Case& c : cases) {
    SeenMaps maps = TwoMaps();
    std::string error;
    EXPECT_FALSE(ParseSeenFile(c.bytes, maps, &error)) << c.what;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    // A refused file leaves the caller's maps as they were, so a bad file never half-loads.
    EXPECT_EQ(maps.size(), 2u) << c.what << ": the maps in hand stay";
  }
  // One byte too many is refused as well, and a null error pointer is accepted.
  std::vector<uint8_t> longer = good;
  longer.push_back(0);
  SeenMaps maps;
  EXPECT_FALSE(ParseSeenFile(longer, maps, nullptr));
}

class SeenSave : public ::testing::Test {
 protected:
  // Each test starts from an empty table data set and a level-1 hero with a fresh pack bag. root_
  // keeps the test's files in its own temporary game root.
  void SetUp() override {
    Data = {};
    game.HeroIndex = 0;
    game.Hero = {};
    game.Hero.Level = 1;
    InitPackBag(game);
  }
  GameSession game;
  test_support::TempGameRoot root_{"seen"};
};

TEST_F(SeenSave, TheFogIsSavedBesideTheGameWithoutTouchingItsOtherFiles) {
  const char* others[] = {"Save\\Panda.SAV", "Save\\CPSave01.dat", "Save\\SPSave01.dat",
                          "Save\\CharInfo01.dat"};
  // The first save has no seen cells and gives the reference bytes of the other save files. Saving
  // again with two maps must leave each of those files byte for byte the same.
  ASSERT_TRUE(SaveGame(game));
  std::vector<std::vector<uint8_t>> before;
  for (const char* f : others) before.push_back(*root_.Files().ReadAll(f));
  game.Seen = TwoMaps();
  ASSERT_TRUE(SaveGame(game));
  for (size_t i = 0; i < std::size(others); ++i)
    EXPECT_EQ(*root_.Files().ReadAll(others[i]), before[i]) << others[i];
  game.Seen.clear();
  // Clearing first makes the loaded maps come from the file alone.
  ASSERT_TRUE(LoadGame(game, 0));
  ASSERT_EQ(game.Seen.size(), 2u);
  EXPECT_EQ(game.Seen["D01R01"].Cells, TwoMaps()["D01R01"].Cells);
  // A save from before the area map (no such file), or a damaged one, starts the fog whole.
  for (const std::vector<uint8_t>& bytes : {std::vector<uint8_t>{}, std::vector<uint8_t>{1, 2}}) {
    root_.Files().Remove(SeenFileName(0));
    if (!bytes.empty()) {
      ASSERT_TRUE(root_.Write("Save/Panda/Seen.dat", bytes));
    }
    root_.Files().Invalidate();
    game.Seen = TwoMaps();
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(LoadGame(game, 0));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(game.Seen.empty()) << bytes.size();
    // Only the damaged file is reported on stderr by name; a missing one loads silently.
    EXPECT_EQ(said.find("Seen.dat") != std::string::npos, !bytes.empty()) << said;
  }
}

TEST(AreaNames, AMapFindsItsNameWhateverItsCase) {
  GameTables tables;
  std::vector<AreaNameRec> rows(2);
  rows[0].MapName = "T01R01";
  rows[0].Message = 40001;
  rows[1].MapName = "d01r02";
  rows[1].Message = 40005;
  // Lookup ignores the case of both the row's MapName and the asked name, and a map with no row
  // gives message 0.
  tables.Areas = ParseTable<AreaNameRec>(BuildTable<AreaNameRec>(rows), 256);
  EXPECT_EQ(AreaNameMessage("t01r01", tables), 40001);
  EXPECT_EQ(AreaNameMessage("D01R02", tables), 40005);
  EXPECT_EQ(AreaNameMessage("D01R03", tables), 0);
}

}  // namespace
