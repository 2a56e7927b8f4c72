// Headless plays as the test builds run them: pictures composed only for the frames a shot saves,
// with the game itself playing exactly as when every frame is composed; one chapter of the game
// per hero, short enough for the sanitizer build; and (in the release build) the whole game.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/DemoCopy.h"
#include "support/GameRun.h"

namespace fs = std::filesystem;
using test_support::Exited;
using test_support::GameRun;
using test_support::RunResult;

namespace {

class HeadlessPlay : public ::testing::Test {
 protected:
  // The game headless on the test's own copy of the demo, with a fresh save folder each time so
  // that two plays of the same game start alike.
  GameRun Game() const {
    fs::remove_all(saves_);
    fs::create_directories(saves_);
    return GameRun(MERIDIAN_BIN, dir_)
        .Headless()
        .Root(demo_.Root())
        .Args({"--save-dir", saves_.string()});
  }
  static fs::path Steps(const char* name) {
    return fs::path(MERIDIAN_SOURCE_DIR) / "demo" / "replay" / name;
  }

  test_support::DemoCopy demo_{"headless", MERIDIAN_DEMO_ROOT};
  const fs::path dir_ = demo_.Dir();
  const fs::path saves_ = dir_ / "save";
};

// A picture saved by a shot is the same whether only that frame was composed or every frame
// before it was: nothing a frame draws may depend on the pixels of the frames before.
TEST_F(HeadlessPlay, ShotsAreTheSameWhetherOrNotTheFramesBeforeWereComposed) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::vector<int> shots;
  } cases[] = {
      {"the opening movies", {"--seed", "4", "--frames", "200"}, {5, 120, 199}},
      {"the title", {"--seed", "4", "--start", "title", "--frames", "90"}, {1, 89}},
      {"the town, walking and talking",
       {"--seed", "4", "--start", "new:0", "--replay", Steps("Elder.replay").string()},
       {30, 420, 640}},
      {"the editor", {"--seed", "4", "--start", "editor", "--frames", "60"}, {2, 59}},
  };
  for (const Case& c : cases) {
    std::string pictures[2][8];
    for (int every = 0; every < 2; ++every) {
      GameRun game = Game().Args(c.args);
      if (every) game.Arg("--draw-every-frame");
      for (size_t i = 0; i < c.shots.size(); ++i)
        game.Shot(c.shots[i], dir_ / ("shot" + std::to_string(i) + ".png"));
      const RunResult r = game.Run();
      ASSERT_EQ(r.exit, Exited(0)) << c.what << "\n" << r.err;
      for (size_t i = 0; i < c.shots.size(); ++i) {
        const fs::path shot = dir_ / ("shot" + std::to_string(i) + ".png");
        pictures[every][i] = test_support::ReadText(shot);
        fs::remove(shot);
      }
    }
    for (size_t i = 0; i < c.shots.size(); ++i) {
      EXPECT_FALSE(pictures[0][i].empty()) << c.what << ", frame " << c.shots[i];
      EXPECT_TRUE(pictures[0][i] == pictures[1][i])
          << c.what << ": the shot after frame " << c.shots[i] << " differs";
    }
  }
}

// One chapter per hero that talks, chooses, walks to the mine, fights with a skill's blow,
// picks up, opens a chest, saves on the way to the title and continues.
class Chapter : public HeadlessPlay, public ::testing::WithParamInterface<int> {};

TEST_P(Chapter, TalksFightsLootsSavesAndContinues) {
  const int hero = GetParam();
  const RunResult r = Game()
                          .Seed(1)
                          .Start("new:" + std::to_string(hero))
                          .Replay(Steps("Chapter.replay"))
                          .Trace()
                          .Run();
  ASSERT_EQ(r.exit, Exited(0)) << "hero " << hero << ": " << r.err;
  const std::vector<std::string> milestones = {
      "\"event\": \"choice\", \"result\": 1",
      "\"event\": \"map\", \"name\": \"D01R01\"",
      "\"event\": \"hit\"",
      "\"event\": \"kill\", \"id\": 201",
      "\"event\": \"kill\", \"id\": 202",
      "\"how\": \"box\"",
      "\"event\": \"save\"",
      "\"event\": \"load\"",
      "\"event\": \"replay\", \"result\": \"done\"",
  };
  const size_t met = r.trace.InOrder(milestones).size();
  ASSERT_EQ(met, milestones.size()) << "hero " << hero << " missed " << milestones[met] << "\n"
                                    << r.trace.Text();
}

INSTANTIATE_TEST_SUITE_P(BothHeroes, Chapter, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& p) {
                           return "Hero" + std::to_string(p.param);
                         });

// The whole game with each hero: every milestone of the story shows in the trace, in order,
// and the first one missing is named.
class WholeGame : public HeadlessPlay, public ::testing::WithParamInterface<int> {};

TEST_P(WholeGame, ReachesTheCreditsPassingEveryMilestone) {
  const int hero = GetParam();
  const RunResult r = Game()
                          .Seed(1)
                          .Start("new:" + std::to_string(hero))
                          .Replay(Steps("WholeGame.replay"))
                          .Trace()
                          .Run();
  // A failed step says its line and chapter on stderr.
  EXPECT_EQ(r.exit, Exited(0)) << "hero " << hero << ": " << r.err;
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
    const size_t found = r.trace.Find(m.text, at);
    ASSERT_NE(found, std::string::npos)
        << "hero " << hero << " missed \"" << m.what << "\" (" << m.text << ")\n"
        << r.err;
    at = found;
  }
  EXPECT_FALSE(r.trace.Has("\"event\": \"death\""))
      << "hero " << hero << " died on a way the table says is safe";
}

INSTANTIATE_TEST_SUITE_P(BothHeroes, WholeGame, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& p) {
                           return "Hero" + std::to_string(p.param);
                         });

// A new player's first minutes, played only by what the screen shows (the quest signs, the area
// map, the quest log's direction), reach the mine within five minutes of game time.
TEST_F(HeadlessPlay, NewPlayerFindsTheMineByTheSignsAndTheAreaMap) {
  constexpr double kFiveMinutesMs = 5 * 60 * 1000;
  const RunResult r =
      Game().Seed(1).Start("new:0").Replay(Steps("NewPlayer.replay")).Trace().State().Run();
  ASSERT_EQ(r.exit, Exited(0)) << r.err;
  const std::vector<std::string> milestones = {
      "\"event\": \"map\", \"name\": \"T01R01\"",
      "\"event\": \"choice\", \"result\": 1",
      "\"event\": \"quest\", \"number\": 30001, \"delta\": 1",
      "\"event\": \"map\", \"name\": \"T01R02\"",
      "\"event\": \"map\", \"name\": \"D01R01\"",
  };
  const std::vector<const test_support::GameEvent*> met = r.trace.InOrder(milestones);
  ASSERT_EQ(met.size(), milestones.size())
      << (met.size() < milestones.size() ? milestones[met.size()] : "") << "\n"
      << r.trace.Text();
  const double took = met.back()->Number("ms") - met.front()->Number("ms");
  EXPECT_LE(took, kFiveMinutesMs) << "the mine took " << took / 1000 << " s of game time";
  std::printf("new player: the mine reached after %.1f s of game time\n", took / 1000);
  EXPECT_TRUE(fs::exists(saves_ / "Panda" / "Seen.dat"));
}

// The whole game plays the same, event for event and to the last value of its state, whether
// its pictures are composed or not.
TEST_F(HeadlessPlay, WholeGamePlaysTheSameWithoutComposingItsPictures) {
  RunResult runs[2];
  for (int every = 0; every < 2; ++every) {
    GameRun game = Game().Seed(1).Start("new:0").Replay(Steps("WholeGame.replay")).Trace().State();
    if (every) game.Arg("--draw-every-frame");
    runs[every] = game.Run();
    ASSERT_EQ(runs[every].exit, Exited(0)) << runs[every].err;
  }
  ASSERT_TRUE(runs[0].trace.Has("\"name\": \"Credits.avi\"")) << runs[0].trace.Text();
  EXPECT_TRUE(runs[0].trace.Text() == runs[1].trace.Text()) << "the traces differ";
  EXPECT_TRUE(runs[0].state.Text() == runs[1].state.Text()) << "the states differ:\n"
                                                            << runs[0].state.Text() << "\n"
                                                            << runs[1].state.Text();
}

}  // namespace
