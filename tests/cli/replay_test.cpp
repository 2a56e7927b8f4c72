// Replays: a played game written as steps, run against the live game, failing with the line and
// chapter of the first step not met.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "support/DemoCopy.h"

namespace fs = std::filesystem;

namespace {

class Replays : public ::testing::Test {
 protected:
  void SetUp() override {
    demo_ = std::make_unique<test_support::DemoCopy>("replay", MERIDIAN_DEMO_ROOT);
    dir_ = demo_->Dir();
  }
  void TearDown() override { demo_.reset(); }

  int Run(const std::string& args, std::string* err) {
    const fs::path errfile = dir_ / "stderr.txt";
    const std::string cmd = std::string(MERIDIAN_BIN) + " --headless --root " +
                            (dir_ / "root").string() + " " + args + " 2>" + errfile.string() +
                            " >/dev/null";
    const int status = std::system(cmd.c_str());
    std::stringstream ss;
    ss << std::ifstream(errfile).rdbuf();
    *err = ss.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::unique_ptr<test_support::DemoCopy> demo_;
  fs::path dir_;
};

}  // namespace

TEST_F(Replays, TheEldersErrandIsTakenByClicksOnNamedThings) {
  std::string err;
  const fs::path trace = dir_ / "trace.jsonl", state = dir_ / "state.json";
  ASSERT_EQ(Run("--seed 1 --start new:0 --replay " MERIDIAN_SOURCE_DIR
                "/demo/replay/Elder.replay --trace " +
                    trace.string() + " --state " + state.string(),
                &err),
            0)
      << err;
  const std::string t = test_support::ReadText(trace);
  EXPECT_NE(t.find("\"event\": \"choice\", \"result\": 1"), std::string::npos) << t;
  EXPECT_NE(t.find("\"event\": \"replay\", \"result\": \"done\""), std::string::npos);
  EXPECT_NE(test_support::ReadText(state).find("\"mapci\": 1,"), std::string::npos);
}

TEST_F(Replays, ANewGameReachesTheMineAndWinsItsFirstFight) {
  std::string err;
  const fs::path trace = dir_ / "trace.jsonl";
  ASSERT_EQ(Run("--seed 2 --start new:0 --replay " MERIDIAN_SOURCE_DIR
                "/demo/replay/ToTheMine.replay --trace " +
                    trace.string(),
                &err),
            0)
      << err;
  const std::string t = test_support::ReadText(trace);
  for (const char* milestone :
       {"\"name\": \"T01R02\"", "\"name\": \"D01R01\"", "\"event\": \"kill\", \"id\": 201",
        "\"event\": \"kill\", \"id\": 202"})
    EXPECT_NE(t.find(milestone), std::string::npos) << milestone;
}

TEST_F(Replays, TheTrainerTurnsAShortPurseAwayAndXiaomeiPaysForTheCrystal) {
  // The game starts with a mage's crystal in the bag, as if it came from the mine: the demo's
  // own Start.SCP with one line more, every other script as the demo has it.
  const fs::path scripts = dir_ / "root" / "Script", plain = dir_ / "Start.txt";
  fs::remove(scripts);
  fs::create_directory(scripts);
  for (const auto& f : fs::directory_iterator(fs::path(MERIDIAN_DEMO_ROOT) / "Script"))
    if (f.path().filename() != "Start.SCP")
      fs::create_symlink(f.path(), scripts / f.path().filename());
  auto tool = [](const std::string& args) {
    return std::system((std::string(MERIDIAN_TOOL) + " " + args + " >/dev/null").c_str());
  };
  ASSERT_EQ(tool("scp decode " + (fs::path(MERIDIAN_DEMO_ROOT) / "Script" / "Start.SCP").string() +
                 " " + plain.string()),
            0);
  std::string start = test_support::ReadText(plain);
  const size_t end = start.rfind("end");
  ASSERT_NE(end, std::string::npos) << start;
  start.insert(end, "add item 1103\r\n");
  std::ofstream(plain, std::ios::binary) << start;
  ASSERT_EQ(tool("scp encode " + plain.string() + " " + (scripts / "Start.SCP").string()), 0);

  std::string err;
  const fs::path trace = dir_ / "trace.jsonl";
  ASSERT_EQ(Run("--seed 3 --start new:0 --replay " MERIDIAN_SOURCE_DIR
                "/demo/replay/Town.replay --trace " +
                    trace.string(),
                &err),
            0)
      << err;
  // In this order: the refusal with the purse untouched, the paid strength lesson, the errand
  // in the quest log, the crystal taken and paid for, the errand's entry replaced by its end,
  // and the lesson the reward paid for.
  const std::string t = test_support::ReadText(trace);
  size_t at = 0;
  for (const char* milestone : {
           "\"event\": \"talk\", \"id\": 107, \"entry\": 102",
           "\"event\": \"gold\", \"amount\": 40, \"delta\": -80",
           "\"event\": \"quest\", \"number\": 30030, \"delta\": 1",
           "\"event\": \"item\", \"type\": 1103",
           "\"delta\": -1, \"how\": \"script\"",
           "\"event\": \"gold\", \"amount\": 190, \"delta\": 150",
           "\"event\": \"quest\", \"number\": 30030, \"delta\": -1",
           "\"event\": \"quest\", \"number\": 30031, \"delta\": 1",
           "\"event\": \"gold\", \"amount\": 40, \"delta\": -150",
           "\"event\": \"talk\", \"id\": 107, \"entry\": 103",
       }) {
    at = t.find(milestone, at);
    ASSERT_NE(at, std::string::npos) << milestone << "\n" << t;
  }
}

// The whole game with each hero: every milestone of the story shows in the trace, in order,
// and the first one missing is named.
class WholeGame : public Replays, public ::testing::WithParamInterface<int> {};

TEST_P(WholeGame, ReachesTheCreditsPassingEveryMilestone) {
  const int hero = GetParam();
  std::string err;
  const fs::path trace = dir_ / "trace.jsonl";
  const int code =
      Run("--seed 1 --start new:" + std::to_string(hero) +
              " --replay " MERIDIAN_SOURCE_DIR "/demo/replay/WholeGame.replay --trace " +
              trace.string(),
          &err);
  // A failed step says its line and chapter on stderr.
  EXPECT_EQ(code, 0) << "hero " << hero << ": " << err;
  const std::string t = test_support::ReadText(trace);
  const std::string by = "\"by\": " + std::to_string(hero + 1);
  struct Milestone {
    const char* what;
    std::string text;
  } milestones[] = {
      {"the elder's errand taken", "\"event\": \"choice\", \"result\": 1"},
      {"the letter given", "\"type\": 1020, \"index\""},
      {"potions bought", "\"how\": \"buy\""},
      {"the meadows", "\"event\": \"map\", \"name\": \"T01R02\""},
      {"the farmer met", "\"event\": \"talk\", \"id\": 104"},
      {"the traveller met", "\"event\": \"talk\", \"id\": 108"},
      {"the mine", "\"event\": \"map\", \"name\": \"D01R01\""},
      {"the first slime", "\"event\": \"kill\", \"id\": 201"},
      {"level 2", "\"event\": \"level\", \"level\": 2"},
      {"the amulet found", "\"type\": 2003, \"index\""},
      {"a chest opened", "\"how\": \"box\""},
      {"the armour worn",
       "\"type\": 2002, \"index\": 12, \"count\": 0, \"delta\": -1, \"how\": \"use\""},
      {"the slimes' counter met", "\"header\": \"[DEAD 010]\""},
      {"the portal home", "\"event\": \"portal\", \"step\": 5003"},
      {"the farmer's reward", "\"type\": 1008, \"index\""},
      {"the swordsman's lesson", "\"event\": \"talk\", \"id\": 107"},
      {"Xiaomei's errand", "\"event\": \"quest\", \"number\": 30030, \"delta\": 1"},
      {"the crystal handed over", "\"event\": \"quest\", \"number\": 30031, \"delta\": 1"},
      {"the notice board read", "\"event\": \"talk\", \"id\": 109"},
      {"the portal back", "\"event\": \"map\", \"name\": \"D01R01\""},
      {"saved on leaving", "\"event\": \"save\""},
      {"continued", "\"event\": \"load\""},
      {"the skeletons", "\"event\": \"kill\", \"id\": 213"},
      {"a skill raised", "\"how\": \"raise\""},
      {"the mage", "\"event\": \"kill\", \"id\": 215"},
      {"the galleries", "\"event\": \"map\", \"name\": \"D01R03\""},
      {"the iron key found", "\"type\": 4002, \"index\""},
      {"the iron gate opened", "\"event\": \"box\", \"slot\": 231"},
      {"the throne hall", "\"event\": \"map\", \"name\": \"D01R02\""},
      {"the ogre", "\"event\": \"kill\", \"id\": 301, \"anm\": \"Mon003\", " + by},
      {"the ending", "\"event\": \"movie\", \"name\": \"Ending.avi\""},
      {"the credits", "\"event\": \"movie\", \"name\": \"Credits.avi\""},
      {"the replay done", "\"event\": \"replay\", \"result\": \"done\""},
  };
  size_t at = 0;
  for (const Milestone& m : milestones) {
    const size_t found = t.find(m.text, at);
    ASSERT_NE(found, std::string::npos)
        << "hero " << hero << " missed \"" << m.what << "\" (" << m.text << ")\n"
        << err;
    at = found;
  }
  EXPECT_EQ(t.find("\"event\": \"death\""), std::string::npos)
      << "hero " << hero << " died on a way the table says is safe";
}

INSTANTIATE_TEST_SUITE_P(BothHeroes, WholeGame, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& p) {
                           return "Hero" + std::to_string(p.param);
                         });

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
    std::string err;
    EXPECT_EQ(Run("--start new:0 --frames 400 --replay " + (dir_ / "r.replay").string(), &err),
              c.code)
        << c.text;
    EXPECT_NE(err.find(c.says), std::string::npos) << c.text << "\n" << err;
  }
}
