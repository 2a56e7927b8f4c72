// The title screen as a player meets it: headless runs of the game from the title, clicking
// through its buttons, on a game root whose Save folder belongs to the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "support/DemoCopy.h"
#include "support/GameRun.h"

namespace fs = std::filesystem;

namespace {

using test_support::Exited;
using test_support::ExitStatus;
using test_support::ReadText;
using test_support::RunResult;

class TitleRun : public ::testing::Test {
 protected:
  // Runs the game from the title with the input lines; returns how it ended and keeps the run's
  // state, trace and stderr.
  ExitStatus Play(const std::string& input, int frames) {
    run_ = test_support::GameRun(MERIDIAN_BIN, dir_)
               .Headless()
               .Root(root_)
               .Start("title")
               .Frames(frames)
               .Input(input)
               .State()
               .Trace()
               .Run();
    return run_.exit;
  }
  bool StateHas(const std::string& s) const { return run_.state.Has(s); }
  bool TraceHas(const std::string& s) const { return run_.trace.Has(s); }

  // Every file under Save\, with its bytes.
  std::map<std::string, std::string> SaveFiles() const {
    std::map<std::string, std::string> out;
    std::error_code ec;
    if (!fs::exists(root_ / "Save")) return out;
    for (const auto& e : fs::recursive_directory_iterator(root_ / "Save", ec))
      if (e.is_regular_file()) out[fs::relative(e.path(), root_).string()] = ReadText(e.path());
    return out;
  }

  test_support::DemoCopy demo_{"title-run", MERIDIAN_DEMO_ROOT};
  const fs::path dir_ = demo_.Dir(), root_ = demo_.Root();
  RunResult run_;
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
  ASSERT_EQ(Play(kNewGameHero1, 60), Exited(0)) << run_.err;
  EXPECT_EQ(run_.state.Number("game_mode"), 4000) << run_.state.Text();
  EXPECT_EQ(run_.state.String("map"), "T01R01") << run_.state.Text();
  EXPECT_EQ(run_.state.Number("hero_index"), 0) << run_.state.Text();
  EXPECT_TRUE(TraceHas("\"event\": \"title\", \"result\": 2, \"hero\": 0")) << run_.trace.Text();
  ASSERT_TRUE(fs::exists(root_ / "Save" / "Panda.SAV"));
  EXPECT_EQ(fs::file_size(root_ / "Save" / "Panda.SAV"), 109392u);
}

TEST_F(TitleRun, TheSecondHeroBecomesHeroIndexOne) {
  ASSERT_EQ(Play(ClickAt(2, 400, 546) + ClickAt(30, 517, 350) + ClickAt(34, 516, 478), 60),
            Exited(0));
  EXPECT_EQ(run_.state.Number("hero_index"), 1) << run_.state.Text();
  EXPECT_TRUE(fs::exists(root_ / "Save" / "Falcon.SAV"));
  EXPECT_FALSE(fs::exists(root_ / "Save" / "Panda.SAV"));
}

TEST_F(TitleRun, QuitExitsAtOnceAndWritesNothing) {
  // A long run: the quit, not the frame count, ends it.
  ASSERT_EQ(Play(ClickAt(2, 640, 546), 600), Exited(0));
  EXPECT_TRUE(SaveFiles().empty());
  EXPECT_TRUE(TraceHas("\"event\": \"title\", \"result\": 3")) << run_.trace.Text();
}

TEST_F(TitleRun, ContinueWithNoSaveSaysSoAndLetsNoHeroBePicked) {
  // The press on a hero with no save shows the notice; the clicks after it wait for its OK.
  ASSERT_EQ(Play(ClickAt(2, 156, 546) + ClickAt(30, 286, 350) + ClickAt(34, 283, 478) +
                     ClickAt(38, 517, 350) + ClickAt(42, 516, 478),
                 60),
            Exited(0));
  EXPECT_EQ(run_.state.Number("game_mode"), 1000) << run_.state.Text();
  EXPECT_TRUE(StateHas("\"title\": {\"screen\": 200, \"selected\": 0, \"dialog\": 1"))
      << run_.state.Text();
  // OK closes it, and still no hero is picked.
  ASSERT_EQ(Play(ClickAt(2, 156, 546) + ClickAt(30, 517, 350) + ClickAt(34, 397, 350) +
                     ClickAt(38, 516, 478),
                 60),
            Exited(0));
  EXPECT_TRUE(StateHas("\"title\": {\"screen\": 200, \"selected\": 0, \"dialog\": 0"))
      << run_.state.Text();
  EXPECT_TRUE(SaveFiles().empty());
}

TEST_F(TitleRun, ANewGameOverASaveAsksAndNoKeepsEveryByte) {
  ASSERT_EQ(Play(kNewGameHero1, 60), Exited(0));
  // Something on a dungeon floor too, which a new game would delete.
  std::ofstream(root_ / "Save" / "Panda" / "D01R01.ITM", std::ios::binary)
      .write("\1\0\0\0\x40\0\0\0\x40\0\0\0\3\0\0\0", 16);
  const auto before = SaveFiles();
  ASSERT_GE(before.size(), 5u);

  ASSERT_EQ(Play(kNewGameHero1, 60), Exited(0));
  EXPECT_TRUE(StateHas("\"title\": {\"screen\": 100, \"selected\": 1, \"dialog\": 2"))
      << run_.state.Text();
  ASSERT_EQ(Play(kNewGameHero1 + ClickAt(40, 442, 350), 60), Exited(0));
  EXPECT_TRUE(StateHas("\"title\": {\"screen\": 100, \"selected\": 1, \"dialog\": 0"))
      << run_.state.Text();
  EXPECT_TRUE(SaveFiles() == before);

  // Yes replaces it: a fresh game, and the floor is swept.
  ASSERT_EQ(Play(kNewGameHero1 + ClickAt(40, 361, 350), 60), Exited(0));
  EXPECT_EQ(run_.state.Number("game_mode"), 4000) << run_.state.Text();
  EXPECT_FALSE(fs::exists(root_ / "Save" / "Panda" / "D01R01.ITM"));
}

TEST_F(TitleRun, ContinueOffersTheSavedHero) {
  ASSERT_EQ(Play(kNewGameHero1, 60), Exited(0));
  ASSERT_EQ(Play(ClickAt(2, 156, 546) + ClickAt(30, 286, 350) + ClickAt(34, 283, 478), 60),
            Exited(0));
  EXPECT_EQ(run_.state.Number("game_mode"), 4000) << run_.state.Text();
  EXPECT_TRUE(TraceHas("\"event\": \"title\", \"result\": 1, \"hero\": 0")) << run_.trace.Text();
  // A damaged save game is not offered.
  std::ofstream(root_ / "Save" / "Panda.SAV", std::ios::binary | std::ios::trunc) << "short";
  ASSERT_EQ(Play(ClickAt(2, 156, 546) + ClickAt(30, 286, 350) + ClickAt(34, 283, 478), 60),
            Exited(0));
  EXPECT_TRUE(StateHas("\"title\": {\"screen\": 200, \"selected\": 0")) << run_.state.Text();
  EXPECT_NE(run_.err.find("Panda.SAV"), std::string::npos);
}

}  // namespace
