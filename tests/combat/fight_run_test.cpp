// Fights in the demo's mine as a player meets them: headless runs straight onto a map with a
// fixed seed, checked through the state and the trace.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "anim/Behaviour.h"
#include "support/DemoCopy.h"
#include "support/GameRun.h"

namespace {

using test_support::Exited;
using test_support::RunResult;

class FightRun : public ::testing::Test {
 protected:
  RunResult Play(const std::string& start, const std::vector<std::string>& input, int frames) {
    RunResult r = test_support::GameRun(MERIDIAN_BIN, demo_.Dir())
                      .Headless()
                      .Seed(1)
                      .Root(demo_.Root())
                      .Start("map:" + start)
                      .Frames(frames)
                      .InputLines(input)
                      .State()
                      .Trace()
                      .Run();
    EXPECT_EQ(r.exit, Exited(0)) << r.err;
    return r;
  }

  test_support::DemoCopy demo_{"fight-run", MERIDIAN_DEMO_ROOT};
};

// The hero holds the left button on the slime that comes at it by the stairs.
const std::vector<std::string> kSlimeFight = {"125 move 262 250", "126 ldown 262 250",
                                              "700 lup 262 250"};

TEST_F(FightRun, TheBasicAttackKillsASlimeWhoseCorpseFades) {
  const RunResult mid = Play("D01R01:192:240", kSlimeFight, 480);
  EXPECT_TRUE(mid.trace.Has("\"event\": \"kill\", \"id\": 202, \"anm\": \"Mon001\", \"by\": 1"));
  EXPECT_EQ(mid.state.Number("actors[id=202].hp"), 0);
  EXPECT_EQ(mid.state.Number("actors[id=202].free_type"), 444) << "the corpse still lies there";
  EXPECT_EQ(mid.state.Number("hero.exp"), 27) << "15 for the slime, 12 for its level";
  const RunResult end = Play("D01R01:192:240", kSlimeFight, 700);
  EXPECT_EQ(end.state.Number("actors[id=202].free_type"), 445) << "faded after 6 s";
}

TEST_F(FightRun, TheSameSeedAndInputGiveTheSameFight) {
  const RunResult a = Play("D01R01:192:240", kSlimeFight, 300);
  const RunResult b = Play("D01R01:192:240", kSlimeFight, 300);
  EXPECT_EQ(a.state.Text(), b.state.Text());
  EXPECT_EQ(a.trace.Text(), b.trace.Text());
  EXPECT_GE(a.trace.Count("\"event\": \"hit\""), 3u);
}

// A new player who stands reading a panel by the stairs must have time to notice the slimes:
// both heroes, idle there, are still alive after 40 s (they died in 23-31 s when slimes bit 6).
TEST_F(FightRun, TheFirstSlimesLeaveAnIdleHeroTimeToNotice) {
  for (const char* start : {"D01R01:192:240:0", "D01R01:192:240:1"}) {
    const RunResult r = Play(start, {}, 2500);
    EXPECT_FALSE(r.trace.Has("\"event\": \"death\"")) << start;
    EXPECT_GT(r.state.Number("hero.hp"), 0) << start;
    EXPECT_GE(r.trace.Count("\"event\": \"hit\""), 10u) << start << ": the slimes do attack";
  }
}

TEST_F(FightRun, MonstersAndSpells) {
  // The mage's fan: three balls in flight at once.
  const RunResult fan = Play("D01R01:560:1200", {}, 28);
  EXPECT_EQ(fan.state.Count("{\"kind\": 15,"), 3u) << fan.state.Text();
  // A skeleton's blade poisons: walking away, the hero still loses 3 HP a second.
  const std::vector<std::string> away = {"31 move 30 380", "32 ldown 30 380", "33 lup 30 380"};
  const RunResult p1 = Play("D01R01:880:784", away, 60), p2 = Play("D01R01:880:784", away, 120);
  EXPECT_EQ(p2.trace.Count("\"event\": \"hit\""), p1.trace.Count("\"event\": \"hit\""));
  EXPECT_EQ(p1.state.Number("hero.hp") - p2.state.Number("hero.hp"), 3);
  EXPECT_NE(p2.state.Number("hero.x"), 880) << "the hero walked away";
  // Standing in the ogre's fire wall costs about its rate, 20 HP a second.
  const RunResult w1 = Play("D01R02:816:1040", {}, 200), w2 = Play("D01R02:816:1040", {}, 260);
  const double burnt = w1.state.Number("hero.hp") - w2.state.Number("hero.hp");
  EXPECT_GE(burnt, 18);
  EXPECT_LE(burnt, 21);
  EXPECT_FALSE(w2.trace.Has("\"event\": \"hit\"")) << "no blow, only fire";
  // Within reach of his club he swings it and raises no fire.
  const RunResult close = Play("D01R02:816:790", {}, 100);
  EXPECT_TRUE(close.trace.Has("\"attacker\": 301, \"victim\": 1,"));
  EXPECT_FALSE(close.state.Has("\"fire_walls\": [{")) << close.state.Text();
  EXPECT_TRUE(w1.state.Has("\"fire_walls\": [{")) << "the case above has one";
  // The ogre stands still until the hero comes within sight.
  const RunResult far = Play("D01R02:224:224", {}, 300);
  EXPECT_EQ(far.state.Number("actors[id=301].x"), 816);
  EXPECT_EQ(far.state.Number("actors[id=301].free_type"), 100);
}

TEST_F(FightRun, KilledByTheOgreTheFirstChoiceRevivesInTown) {
  // The hero stands in the ogre's fire until it dies; the death screen's choices are in place
  // 2.56 s + 0.8 s after the fall, and the click on the upper one goes back to town.
  const RunResult back =
      Play("D01R02:816:1040", {"870 move 400 200", "871 ldown 400 200", "872 lup 400 200"}, 890);
  EXPECT_EQ(back.trace.Count("\"event\": \"death\""), 1u) << "one death, however it came";
  EXPECT_EQ(back.trace.Count("\"event\": \"revive\""), 1u);
  EXPECT_EQ(back.state.Number("sub_state"), 0);
  EXPECT_EQ(back.state.String("map"), "T01R01");
  EXPECT_EQ(back.state.Number("hero.hp"), back.state.Number("hero.max_hp"));
  EXPECT_EQ(back.state.Number("hero.exp"), 0);
}

// A new game whose start script ends in `alldead`: the script's kill is the hero's kill.
class ScriptKill : public ::testing::Test {
 protected:
  void SetUp() override { demo_.OwnScripts(); }

  RunResult Play(const std::vector<std::string>& lines, int frames) {
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    for (char& c : text) c = static_cast<char>(~c);  // stored as scripts are, every byte turned
    const std::filesystem::path start = demo_.Root() / "Script" / "Start.SCP";
    std::filesystem::remove(start);
    std::ofstream(start, std::ios::binary) << text;
    RunResult r = test_support::GameRun(MERIDIAN_BIN, demo_.Dir())
                      .Headless()
                      .Seed(1)
                      .Root(demo_.Root())
                      .Start("new:0")
                      .Frames(frames)
                      .State()
                      .Trace()
                      .Run();
    EXPECT_EQ(r.exit, Exited(0)) << r.err;
    return r;
  }
  // The save written as the run ended, as `save info` prints it.
  std::string SaveInfo() const {
    const RunResult info =
        test_support::GameRun(MERIDIAN_TOOL, demo_.Dir())
            .Args({"save", "info", (demo_.Root() / "Save" / "Panda.SAV").string()})
            .KeepStdout()
            .Run();
    EXPECT_EQ(info.exit, Exited(0)) << info.err;
    return info.out;
  }

  test_support::DemoCopy demo_{"script-kill", MERIDIAN_DEMO_ROOT};
};

TEST_F(ScriptKill, AllDeadKillsEveryMonsterAsTheHeroWould) {
  struct Case {
    const char* what;
    const char* map;
    // Pieces of the trace, the state and the save's text that the kills of this map leave.
    std::vector<std::string> trace, state, save;
  } cases[] = {
      {"the mine's slimes and skeletons: experience, the sure drop of slime 201, the slime "
       "counter",
       "map D01R01 368 688 0",
       {"\"event\": \"kill\", \"id\": 201, \"anm\": \"Mon001\", \"by\": 1}",
        "\"event\": \"kill\", \"id\": 211,", "\"event\": \"kill\", \"id\": 212,"},
       {"\"type\": 1007, \"slot\": -1"},
       {"\"10\": "}},
      {"the ogre: his death section ends the story, and he never comes back",
       "map D01R02 224 224 0",
       {"\"event\": \"kill\", \"id\": 301,", "\"header\": \"[DEAD 301]\""},
       {},
       {}},
  };
  for (const Case& c : cases) {
    const RunResult r = Play({"add item 1001", c.map, "alldead", "end"}, 300);
    for (const std::string& t : c.trace) EXPECT_TRUE(r.trace.Has(t)) << c.what << ": " << t;
    for (const std::string& t : c.state) EXPECT_TRUE(r.state.Has(t)) << c.what << ": " << t;
    const std::string save = SaveInfo();
    for (const std::string& t : c.save) EXPECT_NE(save.find(t), std::string::npos) << c.what;
    // Every monster lies dead, each live one killed once (one that never shows is gone
    // already), none of them struck the hero, and the kills paid.
    size_t corpses = 0;
    const platform::JsonValue* actors = r.state.At("actors");
    ASSERT_TRUE(actors) << r.state.Text();
    for (const platform::JsonValue& a : actors->items) {
      if (!a.Member("monster") || !a.Member("monster")->boolean) continue;
      EXPECT_EQ(a.Member("hp")->number, 0) << c.what << ": " << a.Member("id")->number;
      if (a.Member("free_type")->number == double{BEHAVE_DYING}) ++corpses;
    }
    EXPECT_GT(corpses, 0u) << c.what;
    EXPECT_EQ(r.trace.Count("\"event\": \"kill\""), corpses) << c.what;
    for (const auto& e : r.trace.Events())
      if (e.Name() == "hit") ADD_FAILURE() << c.what << ": " << e.line;
    EXPECT_GT(r.state.Number("hero.exp"), 0) << c.what;
  }
}

TEST_F(ScriptKill, AllDeadInTownKillsNoOne) {
  const RunResult r = Play({"map T01R01 1504 740 0", "alldead", "end"}, 60);
  EXPECT_FALSE(r.trace.Has("\"event\": \"kill\"")) << r.trace.Text();
}

}  // namespace
