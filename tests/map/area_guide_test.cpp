// Who carries a quest sign: the talk sections a person's counter picks, read for the quest
// commands they hold, against the quest log and the bag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/GameSession.h"
#include "data/PackBag.h"
#include "data/Tables.h"
#include "map/AreaGuide.h"

namespace {

// An elder who gives an errand and later closes it, a girl who closes hers only when the crystal
// is brought (an if inside a section, an else after it), and a grocer with nothing to do with
// quests.
constexpr const char* kPeople =
    "// people\r\n"
    "[MAN 102 000]\r\n"
    "talk 102 10\r\n"
    "choose 102 12 30010 30011 0 0\r\n"
    "if result 1\r\n"
    "  Add Quest 30001\r\n"
    "endif\r\n"
    "end\r\n"
    "[MAN 102 002]\r\n"
    "sub quest 30001\r\n"
    "add quest 30003\r\n"
    "end\r\n"
    "[MAN 103 001]\r\n"
    "if hasitem 1103\r\n"
    "  sub item 1103\r\n"
    "  sub quest 30030\r\n"
    "else\r\n"
    "  talk 103 92\r\n"
    "endif\r\n"
    "end\r\n"
    "[MAN 101 000]\r\n"
    "shop 101 7\r\n"
    "end\r\n"
    "[DEAD 102]\r\n"
    "add quest 40000\r\n"
    "end\r\n";

TEST(QuestSigns, SectionsAreReadForTheirQuestCommandsAndTheItemTheyWaitFor) {
  const QuestSections q = ReadQuestSections(kPeople);
  ASSERT_EQ(q.size(), 4u);  // the dead section is nobody's talk
  ASSERT_EQ(q.at({102, 0}).size(), 1u);
  EXPECT_TRUE(q.at({102, 0})[0].Adds);
  EXPECT_EQ(q.at({102, 0})[0].Quest, 30001);
  EXPECT_EQ(q.at({102, 0})[0].NeedsItem, 0);  // a choice's condition is not the bag's
  ASSERT_EQ(q.at({102, 2}).size(), 2u);
  EXPECT_FALSE(q.at({102, 2})[0].Adds);
  ASSERT_EQ(q.at({103, 1}).size(), 1u);
  EXPECT_EQ(q.at({103, 1})[0].NeedsItem, 1103);
  EXPECT_TRUE(q.at({101, 0}).empty());
}

TEST(QuestSigns, APersonIsMarkedWhileTalkingWouldOpenOrCloseAQuest) {
  const QuestSections q = ReadQuestSections(kPeople);
  Data = {};
  Data.Items.resize(2);
  Data.Items[0].TypeCode = 1007;
  Data.Items[1].TypeCode = 1103;
  struct Case {
    const char* what;
    std::pair<int, int> section;
    std::vector<int32_t> log;
    int carried;  // item index in the bag, −1 none
    bool marked;
  } cases[] = {
      {"the errand not yet given", {102, 0}, {}, -1, true},
      {"the errand already in the log", {102, 0}, {30001}, -1, false},
      {"the errand to be closed", {102, 2}, {30001}, -1, true},
      {"the crystal not yet found", {103, 1}, {30030}, 0, false},
      {"the crystal in the bag", {103, 1}, {30030}, 1, true},
      {"the crystal's errand already closed", {103, 1}, {}, 1, false},
      {"a shop", {101, 0}, {}, -1, false},
  };
  for (const Case& c : cases) {
    GameSession game;
    InitPackBag(game);
    for (const int32_t quest : c.log) game.Bag.QuestLog[game.Bag.QuestCount++] = quest;
    if (c.carried >= 0) game.Bag.Cells[0] = c.carried;
    EXPECT_EQ(HasQuestWord(q.at(c.section), game), c.marked) << c.what;
  }
  Data = {};
}

}  // namespace
