// The title screen as a player meets it: headless runs of the game from the title, clicking
// through its buttons, on a game root whose Save folder belongs to the test.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "support/DemoCopy.h"

namespace fs = std::filesystem;

namespace {

using test_support::ReadText;

class TitleRun : public ::testing::Test {
 protected:
  void SetUp() override {
    demo_ = std::make_unique<test_support::DemoCopy>("title-run", MERIDIAN_DEMO_ROOT);
    dir_ = demo_->Dir();
    root_ = demo_->Root();
  }
  void TearDown() override { demo_.reset(); }

  // Runs the game from the title with the input lines; returns the exit code and fills the
  // state and the trace.
  int Play(const std::string& input, int frames) {
    const fs::path in = dir_ / "input.txt";
    std::ofstream(in) << input;
    fs::remove(dir_ / "state.json");
    const std::string cmd = std::string(MERIDIAN_BIN) + " --headless --root " + root_.string() +
                            " --start title --frames " + std::to_string(frames) + " --input " +
                            in.string() + " --state " + (dir_ / "state.json").string() +
                            " --trace " + (dir_ / "trace.jsonl").string() + " >/dev/null 2>" +
                            (dir_ / "stderr.txt").string();
    const int status = std::system(cmd.c_str());
    state_ = ReadText(dir_ / "state.json");
    trace_ = ReadText(dir_ / "trace.jsonl");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  bool StateHas(const std::string& s) const { return state_.find(s) != std::string::npos; }
  bool TraceHas(const std::string& s) const { return trace_.find(s) != std::string::npos; }

  // Every file under Save\, with its bytes.
  std::map<std::string, std::string> SaveFiles() const {
    std::map<std::string, std::string> out;
    std::error_code ec;
    if (!fs::exists(root_ / "Save")) return out;
    for (const auto& e : fs::recursive_directory_iterator(root_ / "Save", ec))
      if (e.is_regular_file()) out[fs::relative(e.path(), root_).string()] = ReadText(e.path());
    return out;
  }

  std::unique_ptr<test_support::DemoCopy> demo_;
  fs::path dir_, root_;
  std::string state_, trace_;
};

// Clicks: each is a press on one frame and a release on the next, with the mouse moved there.
std::string ClickAt(int frame, int x, int y) {
  const std::string at = std::to_string(x) + " " + std::to_string(y) + "\n";
  return std::to_string(frame) + " move " + at + std::to_string(frame) + " ldown " + at +
         std::to_string(frame + 1) + " lup " + at;
}
// The slide takes 200 ms, thirteen frames of 16 ms; the clicks leave it twenty.
const std::string kNewGameHero1 =
    ClickAt(2, 400, 546) + ClickAt(30, 286, 350) + ClickAt(34, 283, 478);

TEST_F(TitleRun, NewGameFirstHeroStartsOnTheNewGameMapWithASave) {
  ASSERT_EQ(Play(kNewGameHero1, 60), 0) << ReadText(dir_ / "stderr.txt");
  EXPECT_TRUE(StateHas("\"game_mode\": 4000")) << state_;
  EXPECT_TRUE(StateHas("\"map\": \"T01R01\"")) << state_;
  EXPECT_TRUE(StateHas("\"hero_index\": 0")) << state_;
  EXPECT_TRUE(TraceHas("\"event\": \"title\", \"result\": 2, \"hero\": 0")) << trace_;
  ASSERT_TRUE(fs::exists(root_ / "Save" / "Panda.SAV"));
  EXPECT_EQ(fs::file_size(root_ / "Save" / "Panda.SAV"), 109392u);
}

TEST_F(TitleRun, TheSecondHeroBecomesHeroIndexOne) {
  ASSERT_EQ(Play(ClickAt(2, 400, 546) + ClickAt(30, 517, 350) + ClickAt(34, 516, 478), 60), 0);
  EXPECT_TRUE(StateHas("\"hero_index\": 1")) << state_;
  EXPECT_TRUE(fs::exists(root_ / "Save" / "Falcon.SAV"));
  EXPECT_FALSE(fs::exists(root_ / "Save" / "Panda.SAV"));
}

TEST_F(TitleRun, QuitExitsAtOnceAndWritesNothing) {
  // A long run: the quit, not the frame count, ends it.
  ASSERT_EQ(Play(ClickAt(2, 640, 546), 600), 0);
  EXPECT_TRUE(SaveFiles().empty());
  EXPECT_TRUE(TraceHas("\"event\": \"title\", \"result\": 3")) << trace_;
}

TEST_F(TitleRun, ContinueWithNoSaveLetsNoHeroBePicked) {
  ASSERT_EQ(Play(ClickAt(2, 156, 546) + ClickAt(30, 286, 350) + ClickAt(34, 283, 478) +
                     ClickAt(38, 517, 350) + ClickAt(42, 516, 478),
                 60),
            0);
  EXPECT_TRUE(StateHas("\"game_mode\": 1000")) << state_;
  EXPECT_TRUE(StateHas("\"title\": {\"screen\": 200, \"selected\": 0, \"dialog\": 0")) << state_;
  EXPECT_TRUE(SaveFiles().empty());
}

TEST_F(TitleRun, ANewGameOverASaveAsksAndNoKeepsEveryByte) {
  ASSERT_EQ(Play(kNewGameHero1, 60), 0);
  // Something on a dungeon floor too, which a new game would delete.
  std::ofstream(root_ / "Save" / "Panda" / "D01R01.ITM", std::ios::binary)
      .write("\1\0\0\0\x40\0\0\0\x40\0\0\0\3\0\0\0", 16);
  const auto before = SaveFiles();
  ASSERT_GE(before.size(), 5u);

  ASSERT_EQ(Play(kNewGameHero1, 60), 0);
  EXPECT_TRUE(StateHas("\"title\": {\"screen\": 100, \"selected\": 1, \"dialog\": 2")) << state_;
  ASSERT_EQ(Play(kNewGameHero1 + ClickAt(40, 442, 350), 60), 0);
  EXPECT_TRUE(StateHas("\"title\": {\"screen\": 100, \"selected\": 1, \"dialog\": 0")) << state_;
  EXPECT_TRUE(SaveFiles() == before);

  // Yes replaces it: a fresh game, and the floor is swept.
  ASSERT_EQ(Play(kNewGameHero1 + ClickAt(40, 361, 350), 60), 0);
  EXPECT_TRUE(StateHas("\"game_mode\": 4000")) << state_;
  EXPECT_FALSE(fs::exists(root_ / "Save" / "Panda" / "D01R01.ITM"));
}

TEST_F(TitleRun, ContinueOffersTheSavedHero) {
  ASSERT_EQ(Play(kNewGameHero1, 60), 0);
  ASSERT_EQ(Play(ClickAt(2, 156, 546) + ClickAt(30, 286, 350) + ClickAt(34, 283, 478), 60), 0);
  EXPECT_TRUE(StateHas("\"game_mode\": 4000")) << state_;
  EXPECT_TRUE(TraceHas("\"event\": \"title\", \"result\": 1, \"hero\": 0")) << trace_;
  // A damaged save game is not offered.
  std::ofstream(root_ / "Save" / "Panda.SAV", std::ios::binary | std::ios::trunc) << "short";
  ASSERT_EQ(Play(ClickAt(2, 156, 546) + ClickAt(30, 286, 350) + ClickAt(34, 283, 478), 60), 0);
  EXPECT_TRUE(StateHas("\"title\": {\"screen\": 200, \"selected\": 0")) << state_;
  EXPECT_NE(ReadText(dir_ / "stderr.txt").find("Panda.SAV"), std::string::npos);
}

}  // namespace
