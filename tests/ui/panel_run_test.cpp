// The panels as a player meets them in a new game: headless runs with keys and clicks, checked
// through the state and the trace, on a game root whose Save folder belongs to the test.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/DemoCopy.h"

namespace fs = std::filesystem;

namespace {

using test_support::ReadText;

// The new game's opening script has let go of the world by this frame.
constexpr int kReady = 280;

class PanelRun : public ::testing::Test {
 protected:
  void SetUp() override {
    demo_ = std::make_unique<test_support::DemoCopy>("panel-run", MERIDIAN_DEMO_ROOT);
    dir_ = demo_->Dir();
    root_ = demo_->Root();
  }
  void TearDown() override { demo_.reset(); }

  // Input lines are given with frames counted from kReady.
  void Play(const std::vector<std::string>& lines, int frames) {
    std::ofstream in(dir_ / "input.txt");
    for (const std::string& l : lines) {
      const size_t space = l.find(' ');
      in << std::stoi(l.substr(0, space)) + kReady << l.substr(space) << "\n";
    }
    in.close();
    fs::remove(dir_ / "state.json");
    const std::string cmd =
        std::string(MERIDIAN_BIN) + " --headless --root " + root_.string() +
        " --start new:0 --frames " + std::to_string(kReady + frames) + " --input " +
        (dir_ / "input.txt").string() + " --state " + (dir_ / "state.json").string() + " --trace " +
        (dir_ / "trace.jsonl").string() + " >/dev/null 2>" + (dir_ / "stderr.txt").string();
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    state_ = ReadText(dir_ / "state.json");
    trace_ = ReadText(dir_ / "trace.jsonl");
  }
  std::string Hero() const {
    const size_t at = state_.find("\"hero\": {");
    return at == std::string::npos ? "" : state_.substr(at, state_.find('}', at) - at);
  }

  std::unique_ptr<test_support::DemoCopy> demo_;
  fs::path dir_, root_;
  std::string state_, trace_;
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
      EXPECT_NE(state_.find(s), std::string::npos) << c.what << ": state lacks " << s;
    for (const std::string& t : c.trace)
      EXPECT_NE(trace_.find(t), std::string::npos) << c.what << ": trace lacks " << t;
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

}  // namespace
