// Loot and trade as a player meets them: headless runs of the demo game with clicks and keys,
// checked through the state, the trace and the save. A run may replace the start script, so a
// new game begins wherever the case needs it (the mine, a full bag) and is saved at its end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/DemoCopy.h"
#include "support/GameRun.h"

namespace fs = std::filesystem;

namespace {

using test_support::Exited;
using test_support::GameRun;
using test_support::RunResult;

class LootRun : public ::testing::Test {
 protected:
  void SetUp() override { demo_.OwnScripts(); }

  // A new game whose start script is these lines (stored as scripts are, every byte turned).
  void StartScript(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    for (char& c : text) c = static_cast<char>(~c);
    fs::remove(root_ / "Script" / "Start.SCP");
    std::ofstream(root_ / "Script" / "Start.SCP", std::ios::binary) << text;
  }

  void Play(const std::string& start, const std::vector<std::string>& lines, int frames) {
    // LeakSanitizer's own tracer crashes at the end of the shop's run under ASan (signal 11
    // inside its stop-the-world), failing a run that is otherwise clean; address checks stay on.
    run_ = GameRun(MERIDIAN_BIN, demo_.Dir())
               .Env("ASAN_OPTIONS", "detect_leaks=0")
               .Headless()
               .Seed(1)
               .Root(root_)
               .Start(start)
               .Frames(frames)
               .InputLines(lines)
               .State()
               .Trace()
               .Run();
    ASSERT_EQ(run_.exit, Exited(0)) << run_.err;
  }
  // The state's text from a key to the end of its line.
  std::string Key(const std::string& key) const {
    const std::string& state = run_.state.Text();
    const size_t at = state.find("\"" + key + "\": ");
    return at == std::string::npos ? "" : state.substr(at, state.find('\n', at) - at);
  }

  // How often a notice was shown (trace) or still waits its turn (state): the notice bar shows
  // one at a time, so a notice may wait behind others when the run ends.
  size_t NoticeCount(int number, const std::string& text) const {
    const std::string notices = Key("notices");
    const size_t queued = notices.find("\"queued\": ");
    size_t waiting = 0;
    for (size_t at = notices.find(text, queued);
         queued != std::string::npos && at != std::string::npos; at = notices.find(text, at + 1))
      ++waiting;
    return run_.trace.Count("\"event\": \"notice\", \"number\": " + std::to_string(number)) +
           waiting;
  }

  test_support::DemoCopy demo_{"loot-run", MERIDIAN_DEMO_ROOT};
  const fs::path root_ = demo_.Root();
  RunResult run_;
};

// Clicks: (frame, x, y) as move, press and release on three frames.
std::vector<std::string> Click(int frame, int x, int y, const char* button = "l") {
  const std::string at = " " + std::to_string(x) + " " + std::to_string(y);
  return {std::to_string(frame) + " move" + at,
          std::to_string(frame + 1) + " " + button + "down" + at,
          std::to_string(frame + 2) + " " + button + "up" + at};
}
std::vector<std::string> Press(int frame, int code) {
  return {std::to_string(frame) + " key " + std::to_string(code) + " down",
          std::to_string(frame + 1) + " key " + std::to_string(code) + " up"};
}
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

constexpr int kKeyE = 18, kKeyEsc = 1;

// The mine's first chest (slot 1) holds a portal scroll; the scroll is read from the item panel
// (right click on the bag's first cell).
TEST_F(LootRun, AChestOpensOnceAndThePortalLeadsToTownAndBack) {
  StartScript({"map D01R01 192 240 0", "end"});
  const std::vector<std::string> input = Join({
      Click(10, 384, 235),                           // the chest: walk there, open it
      Press(100, kKeyE), Click(105, 262, 302, "r"),  // read the scroll: to town
      Press(280, kKeyE), Click(285, 262, 302, "r"),  // read it again: back to the mine
      Click(470, 293, 160), Click(520, 400, 300),    // the charm runs its box section
  });
  Play("new:0", input, 700);
  EXPECT_EQ(run_.state.String("map"), "D01R01");
  // Opened once: one box event, one scroll, the chest open after the way there and back.
  EXPECT_EQ(run_.trace.Count("\"event\": \"box\", \"slot\": 1}"), 1u) << run_.trace.Text();
  EXPECT_NE(Key("boxes").find("{\"slot\": 1, \"x\": 384, \"y\": 256, \"open\": true"),
            std::string::npos)
      << Key("boxes");
  EXPECT_TRUE(run_.trace.Has("\"portal\", \"step\": 5003"));
  // Back where the scroll was read, next to the chest.
  EXPECT_NE(Key("portal").find("\"return_map\": \"D01R01\""), std::string::npos);
  // The scripted items were placed again on re-entry but not twice: the charm is taken, the
  // crystal lies there once.
  EXPECT_EQ(Key("ground_items"),
            "\"ground_items\": [{\"x\": 640, \"y\": 224, \"type\": 1103, \"slot\": 4, "
            "\"box_no\": 0}],");
  EXPECT_TRUE(run_.trace.Has(
      "\"type\": 2003, \"index\": 13, \"count\": 1, \"delta\": 1, \"how\": \"script\""))
      << run_.trace.Text();
  EXPECT_NE(Key("boxes_taken").find("[1, 3]"), std::string::npos) << Key("boxes_taken");
  // The save at the end keeps the taken slots.
  const RunResult info = GameRun(MERIDIAN_TOOL, demo_.Dir())
                             .Args({"save", "info", (root_ / "Save" / "Panda.SAV").string()})
                             .KeepStdout()
                             .Run();
  ASSERT_EQ(info.exit, Exited(0)) << info.err;
  const std::string& save = info.out;
  for (const char* slot : {"\"1\": -1", "\"3\": -1"})
    EXPECT_NE(save.find(slot), std::string::npos) << slot << "\n"
                                                  << save.substr(save.find("box_ci"), 200);
}

TEST_F(LootRun, AFullBagLeavesTheChestShutAndSaysSo) {
  std::vector<std::string> start;
  for (int i = 0; i < 30; ++i) start.push_back("add item 2001");
  start.insert(start.end(), {"map D01R01 192 240 0", "end"});
  StartScript(start);
  Play("new:0", Click(10, 384, 235), 150);
  EXPECT_NE(Key("boxes").find("{\"slot\": 1, \"x\": 384, \"y\": 256, \"open\": false"),
            std::string::npos)
      << Key("boxes");
  EXPECT_FALSE(run_.trace.Has("\"event\": \"box\""));
  EXPECT_NE(Key("notices").find("背包已經滿了"), std::string::npos) << Key("notices");
}

// The mine's two box sections that give an item check for room first: with a bag too full for a
// 2 x 2 item, the chest of [BOX 0001] stays shut and the amulet of [BOX 0002] stays on the
// floor, both still to be taken later, and the hero is told why.
TEST_F(LootRun, AFullBagLeavesTheMinesScriptedRewardsWhereTheyAre) {
  struct Case {
    const char* what;
    const char* start;  // where the hero stands
    int x, y;           // the click on the box or the item
    int slot;
    const char* section;
    const char* reward;  // the item's type code as the trace writes it
  } cases[] = {
      {"the pillar hall's chest", "map D01R01 736 160 0", 496, 150, 2, "[BOX 0001]", "2002"},
      {"the hunter's amulet", "map D01R01 320 160 0", 292, 160, 3, "[BOX 0002]", "2003"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> start(24, "add item 2001");  // every 2 x 2 place taken
    start.insert(start.end(), {c.start, "end"});
    StartScript(start);
    Play("new:0", Click(40, c.x, c.y), 200);
    const std::string slot = std::to_string(c.slot);
    EXPECT_FALSE(run_.trace.Has("\"event\": \"box\", \"slot\": " + slot + "}")) << c.what;
    EXPECT_EQ(Key("boxes_taken"), "\"boxes_taken\": [],") << c.what;
    EXPECT_TRUE(run_.trace.Has("\"header\": \"" + std::string(c.section) + "\""))
        << c.what << ": the click reached the box section\n"
        << run_.trace.Text();
    EXPECT_FALSE(run_.trace.Has("\"type\": " + std::string(c.reward))) << c.what;
    EXPECT_TRUE(run_.trace.Has("\"event\": \"notice\", \"number\": 10051")) << c.what;
    if (c.slot == 3) {
      EXPECT_TRUE(run_.state.Has("\"type\": 2003, \"slot\": 3")) << Key("ground_items");
    }
  }
}

// The iron gate over the mine's stairs down (door 2 of D01R03, its figure in slot 231): the hero
// walks into it from the room in front. Without the key it only says it is locked; with it the
// key is used up, the gate rises, and from then on the stairs lead to the throne hall, also after
// going down and coming back up.
TEST_F(LootRun, TheMinesIronGateOpensOnlyWithItsKeyAndStaysOpen) {
  const auto gate = [](int frame) { return Click(frame, 612, 420); };
  const std::string locked = "鐵門鎖著", opened = "鐵鑰匙轉動了";
  // The kills of alldead raise the hero's level: their notices come first.
  StartScript({"map D01R03 1232 1168 0", "alldead", "end"});
  Play("new:0", Join({gate(60), gate(200)}), 300);
  EXPECT_EQ(NoticeCount(30050, locked), 2u) << run_.trace.Text() << Key("notices");
  EXPECT_FALSE(run_.trace.Has("\"D01R02\"")) << run_.trace.Text();
  EXPECT_EQ(Key("boxes_taken"), "\"boxes_taken\": [],");

  StartScript({"map D01R03 1232 1168 0", "alldead", "add item 4002", "end"});
  Play("new:0",
       Join({gate(60),              // opens it
             gate(200),             // down the stairs
             Click(320, 160, 150),  // up again from the throne hall
             gate(450)}),           // down again, no key needed
       600);
  EXPECT_TRUE(std::regex_search(
      run_.trace.Text(),
      std::regex("\"type\": 4002, \"index\": [0-9]+, \"count\": 0, \"delta\": -1")))
      << run_.trace.Text();
  EXPECT_TRUE(run_.trace.Has("\"event\": \"box\", \"slot\": 231}")) << run_.trace.Text();
  EXPECT_EQ(run_.trace.Count("\"event\": \"map\", \"name\": \"D01R02\""), 2u) << run_.trace.Text();
  EXPECT_EQ(NoticeCount(30050, locked), 0u) << run_.trace.Text();
  EXPECT_EQ(NoticeCount(30051, opened), 1u) << run_.trace.Text() << Key("notices");
  EXPECT_EQ(run_.state.String("map"), "D01R02");
  EXPECT_EQ(Key("boxes_taken"), "\"boxes_taken\": [231],");
  EXPECT_FALSE(run_.state.Has("\"type\": 4002")) << "the key is gone";
}

// A right click in the open bag: over an item (anywhere on its picture) the item is used, or the
// status line says why not and the item stays; over the panels nothing closes; off every panel
// the bag closes.
TEST_F(LootRun, ARightClickInTheBagUsesTheItemOrSaysWhyNot) {
  constexpr int kNoUse = 8, kLevelLow = 9, kItemHelp = 2;
  struct Case {
    const char* what;
    const char* item;  // what the start script gives, into the bag's first cell
    int x, y;          // the right click
    bool used;
    int status;  // the status line's message after the click
    int panel;   // the open panel after it: 1 the bag, -1 none
  } cases[] = {
      {"a potion is drunk", "add item 1007", 262, 302, true, kItemHelp, 1},
      {"the amulet, clicked between its cells: above the hero's level", "add item 2003", 288, 328,
       false, kLevelLow, 1},
      {"the iron key does nothing and stays", "add item 4002", 262, 330, false, kNoUse, 1},
      {"the elder's letter does nothing and stays", "add item 1020", 262, 302, false, kNoUse, 1},
      {"an empty cell", "add item 1007", 430, 302, false, kItemHelp, 1},
      {"the panel's frame", "add item 1007", 400, 240, false, kItemHelp, 1},
      {"the main panel", "add item 1007", 770, 520, false, kItemHelp, 1},
      {"off every panel the bag closes", "add item 1007", 400, 120, false, -1, -1},
  };
  for (const Case& c : cases) {
    StartScript({c.item, "map T01R01 1504 740 0", "end"});
    Play("new:0", Join({Press(30, kKeyE), Click(40, c.x, c.y, "r")}), 60);
    EXPECT_EQ(run_.trace.Has("\"how\": \"use\""), c.used) << c.what << "\n" << run_.trace.Text();
    EXPECT_EQ(run_.state.Number("panel"), c.panel) << c.what;
    if (c.panel == 1) {
      EXPECT_EQ(run_.state.Number("item_status"), c.status) << c.what;
    }
    // The first cell holds the item's type code while the item is in the bag.
    const std::string first_cell = std::string("\"cells\": [") + (c.item + 9) + ",";
    EXPECT_EQ(run_.state.Has(first_cell), !c.used) << c.what << Key("bag");
  }
}

// The shop closes like every other panel: on Escape and on a right click off every panel; a
// right click on the shop itself keeps it open.
TEST_F(LootRun, EscapeAndARightClickCloseTheShop) {
  const std::vector<std::string> to_shop = Join({
      Click(5, 415, 220),
      Click(40, 400, 300),
      Click(80, 400, 300),
      Click(180, 215, 165),
  });
  struct Case {
    const char* what;
    std::vector<std::string> input;
    int panel;
  } cases[] = {
      {"open", {}, 2},
      {"Escape", Press(200, kKeyEsc), -1},
      {"a right click off every panel", Click(200, 60, 300, "r"), -1},
      {"a right click on the shop's counter", Click(200, 300, 120, "r"), 2},
      {"a right click on the bag below it", Click(200, 400, 240, "r"), 2},
  };
  for (const Case& c : cases) {
    Play("map:T01R01:1504:740", Join({to_shop, c.input}), 230);
    EXPECT_TRUE(run_.trace.Has("\"event\": \"panel\", \"type\": 2}")) << c.what;
    EXPECT_EQ(run_.state.Number("panel"), c.panel) << c.what;
  }
}

// The grocer (person 101) opens his shop after a short scene; the purse starts with 100 gold.
TEST_F(LootRun, BuyingSellingAndADragUndoneByEscape) {
  const std::vector<std::string> input = Join({
      {"1 key 42 down", "2 key 34 down", "3 key 34 up", "4 key 42 up"},  // Shift+G: 100 gold
      Click(5, 415, 220),
      Click(40, 400, 300),
      Click(80, 400, 300),
      Click(180, 215, 165),
      Click(190, 575, 170),  // the portal scroll, 80 gold
      Click(200, 215, 110),
      Click(210, 575, 170),  // a red potion, 20 gold
      Click(220, 575, 170),  // another: no gold left
      {"230 move 260 410", "231 ldown 260 410", "232 move 400 150", "233 lup 400 150"},  // sold
      Click(240, 627, 200),  // the shop closes
      Press(250, kKeyE),
      {"255 move 262 302", "256 ldown 262 302", "257 move 300 350"},
      Press(258, kKeyEsc),  // the drag is undone
      Press(270, kKeyE),
      {"272 move 262 302"},
      Press(273, 3),              // the scroll on quick key 2
      Click(275, 262, 302, "r"),  // the scroll in town with no way back
  });
  Play("map:T01R01:1504:740", input, 420);
  for (const char* t :
       {"\"type\": 2010, \"index\": 14, \"count\": 1, \"delta\": 1, \"how\": \"buy\"",
        "\"event\": \"gold\", \"amount\": 20, \"delta\": -80",
        "\"event\": \"gold\", \"amount\": 0, \"delta\": -20", "\"how\": \"sell\"}",
        "\"event\": \"gold\", \"amount\": 8, \"delta\": 8"})
    EXPECT_TRUE(run_.trace.Has(t)) << t << "\n" << run_.trace.Text();
  EXPECT_EQ(run_.trace.Count("\"how\": \"buy\""), 2u) << "the purchase without gold was refused";
  EXPECT_EQ(run_.state.Number("gold"), 8);
  // The scroll lies where it was before the drag; nothing is held.
  EXPECT_TRUE(run_.state.Has("\"cells\": [2010, -2010, 0, 0, 0, -2010, -2010, 0,"))
      << Key("bag").substr(0, 200);
  EXPECT_EQ(run_.state.Number("bag.held"), -1);
  EXPECT_TRUE(run_.state.Has("{\"item\": 14, \"key\": 3}")) << Key("bag");
  EXPECT_EQ(run_.state.Number("bag.quick_selected"), 1);
  // No way back was ever recorded: reading the scroll in town does nothing.
  EXPECT_FALSE(run_.trace.Has("\"portal\""));
  EXPECT_EQ(run_.state.Number("sub_state"), 0);
  EXPECT_EQ(run_.state.String("map"), "T01R01");
}

}  // namespace
