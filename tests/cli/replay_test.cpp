// Replays: a played game written as steps, run against the live game, failing with the line and
// chapter of the first step not met.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/DemoCopy.h"
#include "support/GameRun.h"

namespace fs = std::filesystem;
using test_support::Exited;
using test_support::GameRun;
using test_support::RunResult;

namespace {

class Replays : public ::testing::Test {
 protected:
  // The game headless on the test's own copy of the demo.
  GameRun Game() const { return GameRun(MERIDIAN_BIN, dir_).Headless().Root(demo_.Root()); }
  static fs::path Steps(const char* name) {
    return fs::path(MERIDIAN_SOURCE_DIR) / "demo" / "replay" / name;
  }

  test_support::DemoCopy demo_{"replay", MERIDIAN_DEMO_ROOT};
  const fs::path dir_ = demo_.Dir();
};

}  // namespace

TEST_F(Replays, TheEldersErrandIsTakenByClicksOnNamedThings) {
  const RunResult r =
      Game().Seed(1).Start("new:0").Replay(Steps("Elder.replay")).Trace().State().Run();
  ASSERT_EQ(r.exit, Exited(0)) << r.err;
  EXPECT_TRUE(r.trace.Has("\"event\": \"choice\", \"result\": 1")) << r.trace.Text();
  EXPECT_TRUE(r.trace.Has("\"event\": \"replay\", \"result\": \"done\""));
  EXPECT_EQ(r.state.Number("mapci"), 1);
}

TEST_F(Replays, ANewGameReachesTheMineAndWinsItsFirstFight) {
  const RunResult r = Game().Seed(2).Start("new:0").Replay(Steps("ToTheMine.replay")).Trace().Run();
  ASSERT_EQ(r.exit, Exited(0)) << r.err;
  for (const char* milestone :
       {"\"name\": \"T01R02\"", "\"name\": \"D01R01\"", "\"event\": \"kill\", \"id\": 201",
        "\"event\": \"kill\", \"id\": 202"})
    EXPECT_TRUE(r.trace.Has(milestone)) << milestone;
}

TEST_F(Replays, TheTrainerTurnsAShortPurseAwayAndXiaomeiPaysForTheCrystal) {
  // The game starts with a mage's crystal in the bag, as if it came from the mine: the demo's
  // own Start.SCP with one line more, every other script as the demo has it.
  const fs::path scripts = demo_.OwnScripts({"Start.SCP"}), plain = dir_ / "Start.txt";
  const GameRun tool = GameRun(MERIDIAN_TOOL, dir_);
  RunResult made =
      GameRun(tool)
          .Args({"scp", "decode", (fs::path(MERIDIAN_DEMO_ROOT) / "Script" / "Start.SCP").string(),
                 plain.string()})
          .Run();
  ASSERT_EQ(made.exit, Exited(0)) << made.err;
  std::string start = test_support::ReadText(plain);
  const size_t end = start.rfind("end");
  ASSERT_NE(end, std::string::npos) << start;
  start.insert(end, "add item 1103\r\n");
  std::ofstream(plain, std::ios::binary) << start;
  made =
      GameRun(tool).Args({"scp", "encode", plain.string(), (scripts / "Start.SCP").string()}).Run();
  ASSERT_EQ(made.exit, Exited(0)) << made.err;

  const RunResult r = Game().Seed(3).Start("new:0").Replay(Steps("Town.replay")).Trace().Run();
  ASSERT_EQ(r.exit, Exited(0)) << r.err;
  // In this order: the refusal with the purse untouched, the paid strength lesson, the errand
  // in the quest log, the crystal taken and paid for, the errand's entry replaced by its end,
  // and the lesson the reward paid for; each gain told as it happens (the first hero's strength
  // lesson adds two to attack).
  const std::vector<std::string> milestones = {
      "\"event\": \"talk\", \"id\": 107, \"entry\": 102",
      "\"event\": \"gold\", \"amount\": 40, \"delta\": -80",
      "\"event\": \"gain\", \"number\": 10057, \"text\": \"攻擊 +2\"",
      "\"event\": \"quest\", \"number\": 30030, \"delta\": 1",
      "\"event\": \"item\", \"type\": 1103",
      "\"delta\": -1, \"how\": \"script\"",
      "\"event\": \"gold\", \"amount\": 190, \"delta\": 150",
      "\"event\": \"gain\", \"number\": 10054, \"text\": \"銀兩 +150\"",
      "\"event\": \"quest\", \"number\": 30030, \"delta\": -1",
      "\"event\": \"quest\", \"number\": 30031, \"delta\": 1",
      "\"event\": \"gold\", \"amount\": 40, \"delta\": -150",
      "\"event\": \"gain\", \"number\": 10060, \"text\": \"剩餘點數 +1\"",
      "\"event\": \"talk\", \"id\": 107, \"entry\": 103",
  };
  const size_t met = r.trace.InOrder(milestones).size();
  ASSERT_EQ(met, milestones.size()) << (met < milestones.size() ? milestones[met] : "") << "\n"
                                    << r.trace.Text();
}

TEST_F(Replays, TheFarmerAsksAgainUntilHisErrandIsTaken) {
  // Turned down, he says so and gives no errand; asked again, the second answer takes it.
  std::ofstream(dir_ / "farmer.replay")
      << "until script_state == 0\ntalkto 104\noption 2\ntalkdone\ntalkto 104\noption 1\n"
         "talkdone\nexpect bag.quests[0] > 0\n";
  const RunResult r =
      Game().Seed(1).Start("map:T01R02:480:1120:0").Replay(dir_ / "farmer.replay").Trace().Run();
  ASSERT_EQ(r.exit, Exited(0)) << r.err;
  EXPECT_EQ(r.trace
                .InOrder({"\"result\": 2", "\"entry\": 36", "\"entry\": 30", "\"result\": 1",
                          "\"entry\": 35", "\"number\": 30004"})
                .size(),
            6u)
      << r.trace.Text();
  EXPECT_EQ(r.trace.Count("\"event\": \"quest\""), 1u) << "the errand is given once";
}

TEST_F(Replays, AStepNotMetNamesItsLineAndChapter) {
  struct Case {
    const char* text;
    int code;
    const char* says;
  } cases[] = {
      {"chapter into the mine\nuntil map == D01R01 2\n", 3,
       "r.replay:2 (into the mine): \"until map == D01R01 2\" was not met in time: map is T01R01"},
      {"expect hero.level >= 5\n", 3, "r.replay:1: \"expect hero.level >= 5\" is false"},
      {"talkto 9999 1\n", 3, "opened no talk in time"},
      {"wait 5\njump 3 4\n", 2, "r.replay:2: \"jump\" is no replay step"},
      {"key SHOUT\n", 2, "\"SHOUT\" is no key name"},
      {"until hero.hp => 3\n", 2, "\"=>\" is no comparison"},
      {"walk 10 x\n", 2, "\"x\" is not a whole number"},
      {"wait 600\n", 3, "the replay was not finished"},
      {"skill Q 4\n", 2, "\"Q\" is no skill key (F1-F8)"},
      {"use 2002\n", 3, "\"use 2002\" found no such item in the bag"},
      {"pick 1103\n", 3, "found no such item on the ground"},
      {"3: use 1007\n", 2, "\"3:\" is no replay step"},
  };
  for (const Case& c : cases) {
    std::ofstream(dir_ / "r.replay") << c.text;
    const RunResult r = Game().Start("new:0").Frames(400).Replay(dir_ / "r.replay").Run();
    EXPECT_EQ(r.exit, Exited(c.code)) << c.text;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.text << "\n" << r.err;
  }
}
