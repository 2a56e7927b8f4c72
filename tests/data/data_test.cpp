// The game's data: tables and messages read from small fixtures, the level and point rules,
// the skill step functions, the inventory's rules, and save games written and read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "data/BoxState.h"
#include "data/CharPoints.h"
#include "data/GameSession.h"
#include "data/Messages.h"
#include "data/PackBag.h"
#include "data/SaveGame.h"
#include "data/Tables.h"
#include "platform/Endian.h"
#include "platform/GameFiles.h"
#include "support/TempGameRoot.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

class DataTest : public ::testing::Test {
 protected:
  GameSession game;
  void SetUp() override {
    fs::create_directories(root_ / "Data");
    game.HeroIndex = 0;
    Data = {};
    game.Hero = {};
    game.Points = {};
    for (auto& s : game.Skills) s = {};
    InitPackBag(game);
  }
  void TearDown() override {
    game.Texts.Message.Close();
    game.Texts.SkillLvMsg.Close();
  }
  void Write(const std::string& rel, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(root_.Write(rel, bytes));
  }
  // Items: 1×1 potions, a 2×2, a 2×3, a 1×2, money, the letter 1015 and a "not restored" one.
  void Items() {
    std::vector<ItemRec> items(8);
    const int32_t codes[] = {1001, 2001, 3001, 4001, 1005, 1015, 1020, 1001};
    for (size_t i = 0; i < items.size(); ++i) items[i].TypeCode = codes[i];
    items[0].Life = 50;
    items[0].Shop[0] = 3007;  // sold and bought at shop 7
    items[4].GoldValue = 10;
    items[6].NotRestored = 1;
    Data.Items = items;
  }

  test_support::TempGameRoot root_{"data"};
};

TEST_F(DataTest, TablesReadWholeRecordsUpToTheirCapacity) {
  std::vector<ChaRec> rows(1);
  rows[0].NextExp = 100;
  auto bytes = BuildTable<ChaRec>(rows);
  bytes.push_back(0x7F);  // 65 bytes: one row, the odd byte ignored
  EXPECT_EQ(ParseTable<ChaRec>(bytes, 128).size(), 1u);
  std::vector<NewGameRec> two(2);
  two[0].MapName = "T01R01";
  two[0].RunSpeed = 250;
  EXPECT_EQ(ParseTable<NewGameRec>(BuildTable<NewGameRec>(two), 1).size(), 1u);  // capacity 1
  Write("Data/NewGameData.dat", BuildTable<NewGameRec>(two));
  Write("Data/Item.Dat", std::vector<uint8_t>(ItemRec::kSize * 250, 0));
  std::vector<MonsterRec> mons(3);
  mons[2].Id = 77;
  mons[2].Name = "Ogre";
  Write("Data/Monster.Dat", BuildTable<MonsterRec>(mons));
  InitData(game);
  EXPECT_EQ(Data.NewGame[0].MapName, "T01R01");
  EXPECT_FLOAT_EQ(HeroSpeed(true), 0.25f);
  EXPECT_EQ(Data.Items.size(), 200u);
  EXPECT_EQ(Data.Monsters.size(), 3u);
  EXPECT_EQ(Data.MonsterBytes.size(), 512u * 164);
  // A type code that occurs twice resolves to its first row; unknown ones to −1.
  Items();
  EXPECT_EQ(FindItemIndex(1001), 0);
  EXPECT_EQ(FindItemIndex(9999), -1);
  EXPECT_EQ(ItemAt(200), nullptr);
}

TEST(TableFields, ShopEntriesAreTwentyWordsEachByItsOwnName) {
  ItemRec item;
  for (int i = 0; i < 20; ++i) item.Shop[i] = 3000 + i;
  item.BuyPrice = 77;
  const auto bytes = BuildTable<ItemRec>(std::span<const ItemRec>(&item, 1));
  ASSERT_EQ(bytes.size(), ItemRec::kSize);
  for (uint32_t i = 0; i < 20; ++i) EXPECT_EQ(LoadI32(bytes.data() + 28 + 4 * i), 3000 + int(i));
  EXPECT_EQ(LoadI32(bytes.data() + 108), 77);  // the field after them is where it was
  const auto back = ParseTable<ItemRec>(bytes, 1);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_TRUE(std::equal(std::begin(item.Shop), std::end(item.Shop), std::begin(back[0].Shop)));
  std::vector<std::string> names;
  for (const auto& f : ItemRec::Fields())
    if (std::string(f.name).rfind("shop", 0) == 0) names.push_back(f.name);
  ASSERT_EQ(names.size(), 20u);
  EXPECT_EQ(names.front(), "shop1");
  EXPECT_EQ(names.back(), "shop20");
}

TEST_F(DataTest, MessagesFromAnOutOfOrderIndex) {
  std::vector<uint8_t> index;
  auto data =
      BuildMessageFiles({{30, "thirty"}, {10, "ten"}, {20, "twenty"}, {40, "forty"}}, &index);
  StoreU32(index.data() + 3 * 8 + 4, 99);  // message 40 points past the data file
  Write("Data/Message.idx", index);
  Write("Data/Message.dat", data);
  game.Texts.Open();
  EXPECT_STREQ(game.Texts.Message.Get(0), "");  // the cache starts at 0: nothing is read
  EXPECT_STREQ(game.Texts.Message.Get(20), "twenty");
  EXPECT_STREQ(game.Texts.Message.Get(10), "ten");
  EXPECT_STREQ(game.Texts.Message.Get(30), "thirty");
  EXPECT_STREQ(game.Texts.Message.Get(40), "");
  EXPECT_STREQ(game.Texts.Message.Get(25), "");
  EXPECT_STREQ(game.Texts.SkillLvMsg.Get(1), "");  // no file: empty texts
}

TEST_F(DataTest, ADamagedMessageIndexIsToldOnceWhenOpened) {
  struct Case {
    const char* what;
    int32_t record;    // for message 40, the last entry
    size_t extra;      // bytes after the last whole entry
    const char* told;  // nullptr: nothing to tell
  } cases[] = {
      {"sound", 3, 0, nullptr},
      {"past the data file", 99, 0, "1 of its 4 entries point outside the 4 records"},
      {"before the data file", -1, 0, "(message 40 to record -1)"},
      {"a partial entry", 3, 5, "5 bytes after its last whole entry"},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> index;
    auto data =
        BuildMessageFiles({{30, "thirty"}, {10, "ten"}, {20, "twenty"}, {40, "forty"}}, &index);
    StoreU32(index.data() + 3 * 8 + 4, static_cast<uint32_t>(c.record));
    index.resize(index.size() + c.extra, 0x55);
    Write("Data/Message.idx", index);
    Write("Data/Message.dat", data);
    ::testing::internal::CaptureStderr();
    game.Texts.Message.Open("Data\\Message");
    EXPECT_STREQ(game.Texts.Message.Get(20), "twenty") << c.what;
    EXPECT_STREQ(game.Texts.Message.Get(40), c.record == 3 ? "forty" : "") << c.what;
    const std::string told = ::testing::internal::GetCapturedStderr();
    if (!c.told) {
      EXPECT_EQ(told, "") << c.what;
      continue;
    }
    EXPECT_EQ(told.rfind("data: Data\\Message.idx is damaged: ", 0), 0u) << c.what << ": " << told;
    EXPECT_NE(told.find(c.told), std::string::npos) << c.what << ": " << told;
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << c.what << ": " << told;  // one line
  }
}

TEST_F(DataTest, LevelUpsConsumeExperienceAndStopAt99) {
  std::vector<ChaRec> rows(99);
  for (auto& r : rows) {
    r.NextExp = 100;
    r.HP = 10;
    r.SkillPts = 2;
  }
  Data.Cha[0] = rows;
  for (auto& g : game.Points.Groups) g.MaxAttr = 100000;
  SetLevel(game, 1);
  game.Hero.Exp = 250;
  EXPECT_TRUE(LevelUpCheck(game));
  EXPECT_EQ(game.Hero.Level, 3);
  EXPECT_EQ(game.Hero.Exp, 50);
  EXPECT_EQ(game.Hero.MaxHP, 30);
  EXPECT_EQ(game.Hero.HP, 30);
  EXPECT_EQ(game.Bag.SkillPoints, 4);
  game.Hero.Level = 99;
  game.Hero.Exp = 1000000;
  EXPECT_FALSE(LevelUpCheck(game));
  EXPECT_EQ(game.Hero.Level, 99);
  EXPECT_EQ(game.Hero.Exp, 1000000);
}

TEST_F(DataTest, PointsAreSpentWithinTheirLimitsOnly) {
  game.Points.HeroNumber = 1;
  game.Hero.MaxHP = 100;
  game.Points.Groups[0] = {0, 10, 0, 150, 3};  // +10 a point, MaxHP at most 150, 3 points
  game.Bag.SkillPoints = 2;
  EXPECT_FALSE(SpendPoints(game, 0, 3));  // more than the points left
  EXPECT_EQ(game.Hero.MaxHP, 100);
  EXPECT_TRUE(SpendPoints(game, 0, 2));
  EXPECT_EQ(game.Hero.MaxHP, 120);
  EXPECT_EQ(game.Bag.SkillPoints, 0);
  game.Bag.SkillPoints = 5;
  EXPECT_FALSE(SpendPoints(game, 0, 2));  // past MaxPoints
  game.Points.Groups[5] = {0, 10, 0, 150, 0};
  EXPECT_FALSE(GivePoints(game, 5, 4));  // 120 + 40 would pass 150
  EXPECT_TRUE(GivePoints(game, 5, 1));
  EXPECT_EQ(game.Hero.MaxHP, 130);
  game.Points.HeroNumber = 0;
  EXPECT_FALSE(GivePoints(game, 5, 1));
}

// One byte changed at offset 111 (the top byte of group 5's point count) makes 452984832
// points: the damaged count gives nothing, from the data file and from a save alike.
TEST_F(DataTest, DamagedPointFilesHandOutNothing) {
  std::vector<uint8_t> points(400, 0);
  for (int g = 0; g < 10; ++g) {
    StoreU32(points.data() + 20 * g + 4, 10);     // 10 a point
    StoreU32(points.data() + 20 * g + 12, 9999);  // attributes up to 9999
  }
  points[111] = 0x1B;
  struct Case {
    const char* file;
    bool from_save;
  } cases[] = {{"Data/CharPoint.dat", false}, {"Save/CPSave01.dat", true}};
  for (const auto& c : cases) {
    Write(c.file,
          c.from_save ? std::vector<uint8_t>(points.begin(), points.begin() + 200) : points);
    game.Hero = {};
    game.Hero.MaxHP = game.Hero.HP = 100;
    ::testing::internal::CaptureStderr();
    LoadPoints(game, 1, c.from_save);
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(game.Points.Groups[5].PointCount, 0) << c.file;
    EXPECT_EQ(game.Hero.MaxHP, 100) << c.file;
    EXPECT_NE(told.find("452984832"), std::string::npos) << c.file << ": " << told;
    std::string name = c.file;
    std::replace(name.begin(), name.end(), '/', '\\');
    EXPECT_NE(told.find(name), std::string::npos) << c.file << ": " << told;
  }
  // Values from scripts and saves meet in sums that must not overflow: refused or cut.
  game.Points.Groups[5].PointCount = 0;
  EXPECT_FALSE(GivePoints(game, 5, 2147483647));
  EXPECT_EQ(game.Points.Groups[5].PointCount, 0);
  game.Points.Groups[0] = {0, 1 << 20, 1 << 20, 2147483647, 2147483647};
  game.Points.Bonus[0] = 0;
  game.Hero.MaxHP = 100;
  ApplyPoints(game, true);
  EXPECT_EQ(game.Hero.MaxHP, 2147483647);
  game.Hero.Level = 1;
  game.Hero.NextExp = -2147483647;
  game.Hero.Exp = 5;
  LevelUpCheck(game);
  EXPECT_EQ(game.Hero.Exp, 2147483647);
  EXPECT_EQ(game.Hero.Level, 99);
}

// The save game and its three point files are one set: a save stopped between any two of its
// steps, then a start, leaves the whole old set or the whole new one, and no temporary file.
TEST_F(DataTest, ASaveStoppedBetweenAnyTwoStepsLeavesAWholeSet) {
  const char* set[] = {"Save\\Panda.SAV", "Save\\CPSave01.dat", "Save\\SPSave01.dat",
                       "Save\\CharInfo01.dat"};
  auto state = [&](int n) {
    game.Bag.Gold = n;
    game.Points.Groups[0].PerPoint = n;
    game.Skills[0].SkillValue = n;
    game.Hero.Level = n;
    game.Hero.HP = game.Hero.MaxHP = 10 * n;
  };
  auto on_disk = [&] {
    std::vector<std::vector<uint8_t>> out;
    for (const char* f : set)
      out.push_back(root_.Files().ReadAll(f).value_or(std::vector<uint8_t>{}));
    return out;
  };
  state(2);
  ASSERT_TRUE(SaveGame(game));
  const auto fresh = on_disk();
  state(1);
  ASSERT_TRUE(SaveGame(game));
  const auto old = on_disk();
  ASSERT_NE(old, fresh);
  // Records each step's name and stops after the step numbered `stop` (never when negative).
  struct StopAfter : SaveSteps {
    std::vector<std::string> steps;
    long stop = -1;
    bool FailAt(const std::string& step) override {
      steps.push_back(step);
      return static_cast<long>(steps.size()) - 1 == stop;
    }
  };
  StopAfter record;
  ASSERT_TRUE(SaveGame(game, &record));
  const std::vector<std::string>& steps = record.steps;
  ASSERT_GE(steps.size(), 10u);  // 4 temporaries, the journal, 4 replacements, ...
  const std::vector<std::string> all = steps;
  int olds = 0, news = 0;
  for (size_t stop = 0; stop < all.size(); ++stop) {
    state(1);
    ASSERT_TRUE(SaveGame(game));
    state(2);
    StopAfter crash;
    crash.stop = static_cast<long>(stop);
    SaveGame(game, &crash);
    root_.Files().Invalidate();
    ::testing::internal::CaptureStderr();
    RecoverSaveSet();
    ::testing::internal::GetCapturedStderr();
    const auto now = on_disk();
    EXPECT_TRUE(now == old || now == fresh) << "stopped after " << all[stop];
    olds += now == old;
    news += now == fresh;
    for (const auto& e : fs::recursive_directory_iterator(root_ / "Save")) {
      const std::string n = e.path().filename().string();
      EXPECT_TRUE(n.find('~') == std::string::npos && n.find(".jnl") == std::string::npos)
          << n << " left after a stop after " << all[stop];
    }
  }
  EXPECT_GT(olds, 0);
  EXPECT_GT(news, 0);
}

TEST_F(DataTest, SkillTablesAreStepFunctionsAndStylesAreChosenOnce) {
  Data.ChaSkills[3] = {{1, 0, {}}, {2, 10, {}}, {3, 30, {}}};
  struct Case {
    int level, value;
  } by_level[] = {{0, 1}, {9, 1}, {10, 2}, {29, 2}, {30, 3}, {99, 3}, {-5, 1}};
  for (const auto& c : by_level) EXPECT_EQ(ValueForLevel(3, c.level), c.value) << c.level;
  EXPECT_EQ(LevelForValue(3, 2), 10);
  EXPECT_EQ(LevelForValue(3, 5), 30);
  EXPECT_EQ(LevelForValue(3, 0), 0);   // below the first row
  EXPECT_EQ(ValueForLevel(4, 10), 0);  // no table
  // Two weapon-style skills: the first given levels chooses the style.
  game.Points.HeroNumber = 1;
  game.Skills[1] = {};
  game.Skills[1].SkillId = 22;
  game.Skills[1].SkillKind = 2;
  game.Skills[2] = {};
  game.Skills[2].SkillId = 23;
  game.Skills[2].SkillKind = 3;
  Data.ChaSkills[22] = Data.ChaSkills[23] = Data.ChaSkills[3];
  AddSkillLevel(game, 23, 10);
  EXPECT_EQ(game.Bag.WeaponStyle, 2);
  EXPECT_EQ(game.Skills[2].Learned, 1);
  EXPECT_EQ(game.Skills[2].SkillValue, 2);
  EXPECT_EQ(game.WeaponSkillLv, 10);
  AddSkillLevel(game, 22, 30);
  EXPECT_EQ(game.Skills[1].SkillLevel, 30);
  EXPECT_EQ(game.Skills[1].SkillValue, 3);
  EXPECT_EQ(game.Skills[1].Learned, 0);
}

TEST_F(DataTest, FindRoomAndAddItem) {
  Items();
  EXPECT_EQ(FindRoom(game, 2), 0);  // a 2×3 item on an empty grid
  ASSERT_EQ(AddItem(game, 2, 1, 0, 0), 1);
  EXPECT_EQ(FindRoom(game, 2), 10);  // never in rows 3 and 4
  EXPECT_EQ(FindRoom(game, 99), -2);
  game.Bag.Gold = 30;
  EXPECT_EQ(AddItem(game, 0, 1, 31, 0), -1);
  EXPECT_EQ(game.Bag.Gold, 30);
  EXPECT_EQ(AddItem(game, 0, 1, 30, 0), 1);
  EXPECT_EQ(game.Bag.Gold, 0);
  EXPECT_EQ(AddItem(game, 4, 1, 0, 0), 1);  // money: gold, no cell
  EXPECT_EQ(game.Bag.Gold, 10);
  EXPECT_EQ(AddItem(game, 0, 2, 8, 9), -2);  // shop 9 does not buy it
  EXPECT_EQ(AddItem(game, 0, 2, 8, 7), 1);
  EXPECT_EQ(game.Bag.Gold, 18);
  // The 1015 item lands in cell 1, and is refused while cell 1 is taken.
  InitPackBag(game);
  EXPECT_EQ(AddItem(game, 5, 1, 0, 0), 1);
  EXPECT_EQ(game.Bag.Cells[1], 5);
  EXPECT_EQ(game.Bag.Cells[0], -1);
  int32_t before[kBagCells];
  std::memcpy(before, game.Bag.Cells, sizeof before);
  EXPECT_EQ(AddItem(game, 5, 1, 0, 0), 0);
  EXPECT_EQ(std::memcmp(before, game.Bag.Cells, sizeof before), 0);
  EXPECT_EQ(RemoveItem(game, 5), 1);
  EXPECT_EQ(RemoveItem(game, 5), 0);
}

TEST_F(DataTest, ArrangeBagLaysOutItemsBySize) {
  Items();
  EXPECT_EQ(ArrangeBag(game), 1);  // empty
  for (int32_t c : game.Bag.Cells) EXPECT_EQ(c, -1);
  ASSERT_EQ(PlaceItem(game.Bag.Cells, 4, 42, 3), 1);  // a 1×2 item
  ASSERT_EQ(PlaceItem(game.Bag.Cells, 3, 60, 2), 1);  // a 2×3 item
  ASSERT_EQ(ArrangeBag(game), 1);
  EXPECT_EQ(game.Bag.Cells[0], 2);
  EXPECT_EQ(game.Bag.Cells[3], 3);
  EXPECT_EQ(game.Bag.Cells[4], -103);
  EXPECT_EQ(game.Bag.Cells[8], -1);
  EXPECT_EQ(game.Bag.Cells[9], -1);
  EXPECT_EQ(game.Bag.Cells[5], -100);
}

TEST_F(DataTest, QuestLogAndConsumingItems) {
  for (int32_t id : {7, 3, 7, 9}) AddQuest(game, id);
  RemoveQuest(game, 7);
  EXPECT_EQ(game.Bag.QuestCount, 2);
  EXPECT_EQ(game.Bag.QuestLog[0], 3);
  EXPECT_EQ(game.Bag.QuestLog[1], 9);
  Items();
  game.Hero = {};
  game.Hero.Level = 1;
  game.Hero.MaxHP = 100;
  game.Hero.HP = 70;
  ASSERT_EQ(AddItem(game, 0, 1, 0, 0), 1);
  EXPECT_EQ(ConsumeItem(game, 0, -1), 1);
  EXPECT_EQ(game.Hero.HP, 100);
  EXPECT_EQ(game.Bag.Cells[0], -1);
  EXPECT_EQ(ConsumeItem(game, 0, -1), 0);
}

// A right click on an item uses it only when it does something: a key, a letter or a thing to
// sell is refused and stays, so a quest can never be lost by a click.
TEST_F(DataTest, OnlyAnItemThatDoesSomethingIsUsedUp) {
  struct Case {
    const char* what;
    int32_t type_code;
    int32_t ItemRec::*field;  // the one effect the item has, null for none
    int32_t level;            // the level it asks for; the hero is at level 2
    ItemUse verdict;
    bool stays;  // still in the bag after the attempt
  } cases[] = {
      {"an iron key", 4002, nullptr, 0, ItemUse::kNoEffect, true},
      {"a letter", 1020, nullptr, 0, ItemUse::kNoEffect, true},
      {"a key asking for a level it has no use at", 4002, nullptr, 9, ItemUse::kNoEffect, true},
      {"a potion", 1007, &ItemRec::Life, 0, ItemUse::kUsable, false},
      {"a mana potion", 1003, &ItemRec::Magic, 0, ItemUse::kUsable, false},
      {"an antidote", 1004, &ItemRec::CurePoison, 0, ItemUse::kUsable, false},
      {"a sword", 2001, &ItemRec::AtkBonus, 2, ItemUse::kUsable, false},
      {"armour", 2002, &ItemRec::DefBonus, 0, ItemUse::kUsable, false},
      {"an amulet above the hero's level", 2003, &ItemRec::HitBonus, 3, ItemUse::kLevelTooLow,
       true},
      {"money an old save kept in the bag", 1006, &ItemRec::GoldValue, 0, ItemUse::kUsable, false},
      {"the portal scroll, read and kept", kPortalScrollType, nullptr, 0, ItemUse::kUsable, true},
  };
  for (const Case& c : cases) {
    std::vector<ItemRec> items(1);
    items[0].TypeCode = c.type_code;
    items[0].Level = c.level;
    if (c.field) items[0].*c.field = 5;
    Data.Items = items;
    InitPackBag(game);
    game.Hero = {};
    game.Hero.Level = 2;
    game.Hero.MaxHP = game.Hero.HP = 100;
    ASSERT_EQ(PlaceItem(game.Bag.Cells, items[0].Kind(), 0, 0), 1);
    EXPECT_EQ(UseVerdict(game, 0), c.verdict) << c.what;
    EXPECT_EQ(ConsumeItem(game, 0, 0), c.verdict == ItemUse::kUsable ? 1 : 0) << c.what;
    EXPECT_EQ(BagItemCount(game, 0), c.stays ? 1 : 0) << c.what;
  }
  game.Hero.HP = 0;
  EXPECT_EQ(UseVerdict(game, 0), ItemUse::kHeroDown);
  EXPECT_EQ(UseVerdict(game, 5), ItemUse::kNoItem);
}

TEST_F(DataTest, SaveGamesRoundTripAndSurviveAFailedSave) {
  Items();
  Data.MonsterBytes.assign(512 * 164, 0);
  Data.MonsterBytes[164 * 7] = 42;
  std::snprintf(game.Town.MapName, sizeof game.Town.MapName, "T01R02");
  game.Town.X = 640;
  game.Hero = {};
  game.Hero.Level = 4;
  game.Hero.MaxHP = 90;
  game.Hero.HP = 0;  // saved as full
  game.Bag.Gold = 1234;
  game.Manci[3999] = 5;
  game.Boxes[1999] = -1;
  ASSERT_TRUE(SaveGame(game));
  auto bytes = root_.Files().ReadAll("Save\\Panda.SAV");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->size(), kSaveSize);
  EXPECT_TRUE(root_.Files().Exists("Save\\CPSave01.dat"));
  EXPECT_TRUE(root_.Files().Exists("Save\\SPSave01.dat"));
  EXPECT_TRUE(root_.Files().Exists("Save\\CharInfo01.dat"));
  // Changed in memory, then read back.
  game.Hero = {};
  game.Bag.Gold = 0;
  game.Manci[3999] = 0;
  game.Boxes[1999] = 0;
  game.Town = {};
  Data.MonsterBytes.assign(512 * 164, 0);
  ASSERT_TRUE(LoadGame(game, 0));
  EXPECT_EQ(game.Hero.HP, 90);
  EXPECT_EQ(game.Hero.Level, 4);
  EXPECT_EQ(game.Bag.Gold, 1234);
  EXPECT_EQ(game.Manci[3999], 5);
  EXPECT_EQ(game.Boxes[1999], -1);
  EXPECT_STREQ(game.Town.MapName, "T01R02");
  EXPECT_EQ(Data.MonsterBytes[164 * 7], 42);
  EXPECT_EQ(Data.Monsters.size(), 512u);
  // A save that cannot be completed leaves the old one as it was.
  fs::create_directories(root_ / "Save" / "Panda.SAV.new~");
  game.Bag.Gold = 1;
  EXPECT_FALSE(SaveGame(game));
  EXPECT_EQ(root_.Files().ReadAll("Save\\Panda.SAV"), bytes);
  // Short and oversized saves are refused and change nothing.
  for (size_t size : {size_t{100}, kSaveSize + 1}) {
    Write("Save/Falcon.SAV", std::vector<uint8_t>(size, 0x11));
    EXPECT_FALSE(LoadGame(game, 1)) << size;
    EXPECT_EQ(game.Bag.Gold, 1) << size;
  }
  game.Manci[3999] = 0;
  game.Boxes[1999] = 0;
}

// A debt a script left (gold or points below 0) is kept by the save, not read as damage.
TEST_F(DataTest, ADebtSurvivesTheSave) {
  Items();
  game.Hero = {};
  game.Hero.Level = 1;
  game.Bag.Gold = -50;
  game.Bag.SkillPoints = -3;
  ASSERT_TRUE(SaveGame(game));
  game.Bag.Gold = game.Bag.SkillPoints = 0;
  ASSERT_TRUE(LoadGame(game, 0));
  EXPECT_EQ(game.Bag.Gold, -50);
  EXPECT_EQ(game.Bag.SkillPoints, -3);
}

TEST_F(DataTest, GroundItemFiles) {
  Items();
  Data.Items[0].FallSound = 1003;
  // The last one is a scripted item (slot 3): the map's script places it again, so it is not kept.
  std::vector<GroundItem> items = {{10, 20, 0}, {30, 40, 6}, {50, 60, 77}, {70, 80, 0, 3}};
  ASSERT_TRUE(SaveGroundItems(game, "D01R01", items));
  auto bytes = root_.Files().ReadAll("Save\\Panda\\D01R01.ITM");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->size(), 4u + 3 * 12);
  std::vector<GroundItem> back;
  LoadGroundItems(game, "D01R01", back);
  ASSERT_EQ(back.size(), 1u);  // the not-restored item and the unknown one stay away
  EXPECT_EQ(back[0].X, 10);
  EXPECT_EQ(back[0].Slot, -1);
  EXPECT_EQ(back[0].Sound, 1010);  // the default pick-up sound, not the item's fall sound
  ASSERT_TRUE(SaveGroundItems(game, "D01R02", {}));
  EXPECT_EQ(root_.Files().ReadAll("Save\\Panda\\D01R02.ITM")->size(), 4u);
  Write("Save/Panda/D01R03.ITM", {5, 0, 0, 0, 1, 2});  // promises more than it holds
  LoadGroundItems(game, "D01R03", back);
  EXPECT_EQ(back.size(), 1u);
  DeleteGroundItems(0);
  root_.Files().Invalidate();
  EXPECT_FALSE(root_.Files().Exists("Save\\Panda\\D01R01.ITM"));
  EXPECT_TRUE(fs::is_directory(root_ / "Save" / "Panda"));
}

}  // namespace

TEST_F(DataTest, ThePurseNeverWrapsAndAHeldItemGoesBackBeforeASave) {
  Items();
  game.Bag.Gold = kValueLimit - 5;
  EXPECT_EQ(AddItem(game, 4, 1, 0, 0), 1);
  EXPECT_EQ(game.Bag.Gold, kValueLimit);
  AddGold(game, -int64_t{kValueLimit} * 4);
  EXPECT_EQ(game.Bag.Gold, -kValueLimit);
  game.Bag.Gold = -50;  // as an old save may hold it: a free item is still taken
  EXPECT_EQ(AddItem(game, 0, 1, 0, 0), 1);
  EXPECT_EQ(AddItem(game, 0, 1, 1, 0), -1);

  InitPackBag(game);
  ASSERT_EQ(PlaceItem(game.Bag.Cells, 2, 0, 1), 1);
  EXPECT_FALSE(LiftItem(game, 2));
  ASSERT_TRUE(LiftItem(game, 6));  // a covered cell lifts the whole item
  EXPECT_EQ(game.Held.Item, 1);
  EXPECT_EQ(game.Held.TopLeft, 0);
  EXPECT_EQ(game.Bag.Cells[0], -1);
  ASSERT_TRUE(SaveGame(game));
  EXPECT_EQ(game.Held.Item, -1);
  EXPECT_EQ(game.Bag.Cells[0], 1);
  EXPECT_EQ(game.Bag.Cells[6], -100);
  // Its own place taken meanwhile: the first room that fits.
  ASSERT_TRUE(LiftItem(game, 0));
  ASSERT_EQ(PlaceItem(game.Bag.Cells, 1, 0, 0), 1);
  EXPECT_TRUE(ReturnHeldItem(game));
  EXPECT_EQ(game.Bag.Cells[1], 1);

  // A save naming an unknown item loses it with every cell it covered.
  InitPackBag(game);
  game.Bag.Cells[10] = 77;
  game.Bag.Cells[11] = game.Bag.Cells[15] = -110;
  game.Bag.Cells[20] = 0;
  const std::vector<uint8_t> bytes = game.BuildSave(Data);
  InitPackBag(game);
  ASSERT_TRUE(game.ParseSave(bytes, Data, nullptr));
  for (int cell : {10, 11, 15}) EXPECT_EQ(game.Bag.Cells[cell], -1) << cell;
  EXPECT_EQ(game.Bag.Cells[20], 0);
}
