// Fights in the demo's mine as a player meets them: headless runs straight onto a map with a
// fixed seed, checked through the state and the trace.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/DemoCopy.h"

namespace fs = std::filesystem;

namespace {

using test_support::ReadText;

struct Outcome {
  std::string state, trace;
};

class FightRun : public ::testing::Test {
 protected:
  void SetUp() override {
    demo_ = std::make_unique<test_support::DemoCopy>("fight-run", MERIDIAN_DEMO_ROOT);
    dir_ = demo_->Dir();
    root_ = demo_->Root();
  }
  void TearDown() override { demo_.reset(); }

  Outcome Play(const std::string& start, const std::vector<std::string>& input, int frames) {
    {
      std::ofstream in(dir_ / "input.txt");
      for (const std::string& l : input) in << l << "\n";
    }
    fs::remove(dir_ / "state.json");
    const std::string cmd =
        std::string(MERIDIAN_BIN) + " --headless --seed 1 --root " + root_.string() +
        " --start map:" + start + " --frames " + std::to_string(frames) + " --input " +
        (dir_ / "input.txt").string() + " --state " + (dir_ / "state.json").string() + " --trace " +
        (dir_ / "trace.jsonl").string() + " >/dev/null 2>" + (dir_ / "stderr.txt").string();
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    return {ReadText(dir_ / "state.json"), ReadText(dir_ / "trace.jsonl")};
  }

  std::unique_ptr<test_support::DemoCopy> demo_;
  fs::path dir_, root_;
};

// The object of one actor (or of the hero) in a state dump.
std::string Actor(const std::string& state, int id) {
  const size_t at = state.find("{\"id\": " + std::to_string(id) + ",");
  return at == std::string::npos ? "" : state.substr(at, state.find('}', at) - at);
}
std::string Hero(const std::string& state) {
  const size_t at = state.find("\"hero\": {");
  return at == std::string::npos ? "" : state.substr(at, state.find("\"poison\"", at) - at);
}
int Number(const std::string& object, const std::string& key) {
  std::smatch m;
  if (!std::regex_search(object, m, std::regex("\"" + key + "\": (-?[0-9]+)"))) return -99999;
  return std::stoi(m[1]);
}
size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The hero holds the left button on the slime that comes at it by the stairs.
const std::vector<std::string> kSlimeFight = {"125 move 262 250", "126 ldown 262 250",
                                              "700 lup 262 250"};

TEST_F(FightRun, TheBasicAttackKillsASlimeWhoseCorpseFades) {
  const Outcome mid = Play("D01R01:192:240", kSlimeFight, 480);
  EXPECT_NE(mid.trace.find("\"event\": \"kill\", \"id\": 202, \"anm\": \"Mon001\", \"by\": 1"),
            std::string::npos);
  EXPECT_EQ(Number(Actor(mid.state, 202), "hp"), 0);
  EXPECT_EQ(Number(Actor(mid.state, 202), "free_type"), 444) << "the corpse still lies there";
  EXPECT_EQ(Number(Hero(mid.state), "exp"), 27) << "15 for the slime, 12 for its level";
  const Outcome end = Play("D01R01:192:240", kSlimeFight, 700);
  EXPECT_EQ(Number(Actor(end.state, 202), "free_type"), 445) << "faded after 6 s";
}

TEST_F(FightRun, TheSameSeedAndInputGiveTheSameFight) {
  const Outcome a = Play("D01R01:192:240", kSlimeFight, 300);
  const Outcome b = Play("D01R01:192:240", kSlimeFight, 300);
  EXPECT_EQ(a.state, b.state);
  EXPECT_EQ(a.trace, b.trace);
  EXPECT_GE(Count(a.trace, "\"event\": \"hit\""), 3u);
}

TEST_F(FightRun, MonstersAndSpells) {
  // The mage's fan: three balls in flight at once.
  const Outcome fan = Play("D01R01:560:1200", {}, 28);
  EXPECT_EQ(Count(fan.state, "{\"kind\": 15,"), 3u) << fan.state;
  // A skeleton's blade poisons: walking away, the hero still loses 3 HP a second.
  const std::vector<std::string> away = {"31 move 30 380", "32 ldown 30 380", "33 lup 30 380"};
  const Outcome p1 = Play("D01R01:880:784", away, 60), p2 = Play("D01R01:880:784", away, 120);
  EXPECT_EQ(Count(p2.trace, "\"event\": \"hit\""), Count(p1.trace, "\"event\": \"hit\""));
  EXPECT_EQ(Number(Hero(p1.state), "hp") - Number(Hero(p2.state), "hp"), 3);
  EXPECT_NE(Number(Hero(p2.state), "x"), 880) << "the hero walked away";
  // Standing in the ogre's fire wall costs about its rate, 20 HP a second.
  const Outcome w1 = Play("D01R02:816:1040", {}, 200), w2 = Play("D01R02:816:1040", {}, 260);
  const int burnt = Number(Hero(w1.state), "hp") - Number(Hero(w2.state), "hp");
  EXPECT_GE(burnt, 18);
  EXPECT_LE(burnt, 21);
  EXPECT_EQ(w2.trace.find("\"event\": \"hit\""), std::string::npos) << "no blow, only fire";
  // Within reach of his club he swings it and raises no fire.
  const Outcome close = Play("D01R02:816:790", {}, 100);
  EXPECT_NE(close.trace.find("\"attacker\": 301, \"victim\": 1,"), std::string::npos);
  EXPECT_EQ(close.state.find("\"fire_walls\": [{"), std::string::npos) << close.state;
  EXPECT_NE(w1.state.find("\"fire_walls\": [{"), std::string::npos) << "the case above has one";
  // The ogre stands still until the hero comes within sight.
  const Outcome far = Play("D01R02:224:224", {}, 300);
  EXPECT_EQ(Number(Actor(far.state, 301), "x"), 816);
  EXPECT_EQ(Number(Actor(far.state, 301), "free_type"), 100);
}

TEST_F(FightRun, KilledByTheOgreTheFirstChoiceRevivesInTown) {
  // The hero stands in the ogre's fire until it dies; the death screen's choices are in place
  // 2.56 s + 0.8 s after the fall, and the click on the upper one goes back to town.
  const Outcome back =
      Play("D01R02:816:1040", {"870 move 400 200", "871 ldown 400 200", "872 lup 400 200"}, 890);
  EXPECT_EQ(Count(back.trace, "\"event\": \"death\""), 1u) << "one death, however it came";
  EXPECT_EQ(Count(back.trace, "\"event\": \"revive\""), 1u);
  EXPECT_EQ(Number(back.state, "sub_state"), 0);
  EXPECT_NE(back.state.find("\"map\": \"T01R01\""), std::string::npos);
  const std::string hero = Hero(back.state);
  EXPECT_EQ(Number(hero, "hp"), Number(hero, "max_hp"));
  EXPECT_EQ(Number(hero, "exp"), 0);
}

}  // namespace
