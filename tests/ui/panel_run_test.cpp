// The panels as a player meets them in a new game: headless runs with keys and clicks, checked
// through the state and the trace, on a game root whose Save folder belongs to the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/DemoCopy.h"
#include "support/GameRun.h"

namespace fs = std::filesystem;

namespace {

using test_support::Exited;

// The new game's opening script has let go of the world by this frame.
constexpr int kReady = 280;

class PanelRun : public ::testing::Test {
 protected:
  // Input lines are given with frames counted from kReady.
  void Play(const std::vector<std::string>& lines, int frames) {
    std::vector<std::string> input;
    for (const std::string& l : lines) {
      const size_t space = l.find(' ');
      input.push_back(std::to_string(std::stoi(l.substr(0, space)) + kReady) + l.substr(space));
    }
    run_ = test_support::GameRun(MERIDIAN_BIN, demo_.Dir())
               .Headless()
               .Root(demo_.Root())
               .Start("new:0")
               .Frames(kReady + frames)
               .InputLines(input)
               .State()
               .Trace()
               .Run();
    ASSERT_EQ(run_.exit, Exited(0)) << run_.err;
  }
  // The hero's figure as the state writes it, up to its first inner object.
  std::string Hero() const {
    const std::string& state = run_.state.Text();
    const size_t at = state.find("\"hero\": {");
    return at == std::string::npos ? "" : state.substr(at, state.find('}', at) - at);
  }

  test_support::DemoCopy demo_{"panel-run", MERIDIAN_DEMO_ROOT};
  test_support::RunResult run_;
};

TEST_F(PanelRun, KeysAndButtonsOpenCloseAndAct) {
  struct Case {
    const char* what;
    std::vector<std::string> input;
    std::vector<std::string> state, trace;
  } cases[] = {
      {"Q twice toggles the quest panel; E, R and T open theirs; Escape closes; W walks; the "
       "effects bar sets the volume",
       {"0 key 16 down", "1 key 16 up", "5 key 16 down", "6 key 16 up", "8 key 18 down",
        "9 key 18 up", "11 key 19 down", "12 key 19 up", "14 key 1 down", "15 key 1 up",
        "17 key 17 down", "18 key 17 up", "20 key 20 down", "21 key 20 up", "23 move 287 460",
        "24 ldown 287 460", "25 lup 287 460"},
       {"\"run_mode\": 0", "\"effects\": -2970", "\"panel\": 5"},
       {"\"type\": 4}", "\"type\": -1}", "\"type\": 1}", "\"type\": 3}", "\"type\": 5}"}},
      {"the run button walks; a button held past 200 ms acts on its own",
       {"0 move 70 560", "1 ldown 70 560", "2 lup 70 560", "4 move 10 500", "5 ldown 10 500"},
       {"\"run_mode\": 0", "\"panel\": 3"},
       {}},
      {"the option panel's title button leaves for the title",
       {"0 key 20 down", "1 key 20 up", "3 move 400 550", "4 ldown 400 550", "5 lup 400 550"},
       {"\"title\": {"},
       {"\"event\": \"save\""}},
  };
  for (const Case& c : cases) {
    Play(c.input, 40);
    for (const std::string& s : c.state)
      EXPECT_TRUE(run_.state.Has(s)) << c.what << ": state lacks " << s;
    for (const std::string& t : c.trace)
      EXPECT_TRUE(run_.trace.Has(t)) << c.what << ": trace lacks " << t;
  }
}

TEST_F(PanelRun, AClickOnThePanelWhileWalkingDoesNotMoveTheHero) {
  const std::vector<std::string> walk = {"0 move 400 150", "1 ldown 400 150", "2 lup 400 150"};
  Play(walk, 120);
  const std::string walked = Hero();
  ASSERT_FALSE(walked.empty());
  std::vector<std::string> with_panel = walk;
  for (const char* l : {"8 move 60 480", "9 ldown 60 480", "20 move 64 484", "60 lup 64 484"})
    with_panel.emplace_back(l);
  Play(with_panel, 120);
  EXPECT_EQ(Hero(), walked);
}

// Skill keys bound on the skill panel are the same after leaving the game and continuing it: F5
// (the right button) and F2 (the left button) keep the skill records they were given.
TEST_F(PanelRun, SkillKeysOutliveLeavingAndContinuing) {
  struct Icon {
    int x, y, record;  // the middle of the skill's icon on the panel, and its record
  };
  struct Case {
    int hero;
    Icon right, left;
  } cases[] = {
      {0, {350, 156, 3}, {500, 156, 5}},    // the whirl on F5, the jump on F2
      {1, {350, 156, 28}, {425, 256, 29}},  // the star leap on F5, the dash on F2
  };
  for (const Case& c : cases) {
    const std::string hero = std::to_string(c.hero);
    const test_support::GameRun game =
        test_support::GameRun(MERIDIAN_BIN, demo_.Dir()).Headless().Root(demo_.Root());
    ASSERT_EQ(test_support::GameRun(game).Start("new:" + hero).Frames(3).Run().exit, Exited(0));
    // R opens the skill panel; F5 and F2 over two icons; Escape; the game is left at the end.
    const std::vector<std::string> bind = {
        "5 key 19 down",
        "6 key 19 up",
        "8 move " + std::to_string(c.right.x) + " " + std::to_string(c.right.y),
        "10 key 63 down",
        "11 key 63 up",
        "13 move " + std::to_string(c.left.x) + " " + std::to_string(c.left.y),
        "15 key 60 down",
        "16 key 60 up",
        "18 key 1 down",
        "19 key 1 up"};
    const test_support::RunResult bound = test_support::GameRun(game)
                                              .Start("continue:" + hero)
                                              .Frames(30)
                                              .InputLines(bind)
                                              .State()
                                              .Run();
    const test_support::RunResult again =
        test_support::GameRun(game).Start("continue:" + hero).Frames(2).State().Run();
    ASSERT_EQ(again.exit, Exited(0)) << again.err;
    for (const test_support::RunResult* r : {&bound, &again}) {
      const char* when = r == &bound ? "as bound" : "after continuing";
      EXPECT_EQ(r->state.Number("bag.skill_keys[4].skill"), c.right.record) << hero << " " << when;
      EXPECT_EQ(r->state.Number("bag.skill_keys[1].skill"), c.left.record) << hero << " " << when;
      EXPECT_EQ(r->state.Number("bag.right_skill_key"), 4) << hero << " " << when;
      EXPECT_EQ(r->state.Number("bag.left_skill_key"), 1) << hero << " " << when;
    }
  }
}

}  // namespace
