// Headless plays as the test builds run them: pictures composed only for the frames a shot saves,
// with the game itself playing exactly as when every frame is composed; and one chapter of the
// game per hero, short enough for the sanitizer build.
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

class HeadlessPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    demo_ = std::make_unique<test_support::DemoCopy>("headless", MERIDIAN_DEMO_ROOT);
    dir_ = demo_->Dir();
  }
  void TearDown() override { demo_.reset(); }

  int Run(const std::string& args, std::string* err) {
    const fs::path errfile = dir_ / "stderr.txt";
    const std::string cmd = std::string(MERIDIAN_BIN) + " --headless --root " +
                            (dir_ / "root").string() + " " + args + " 2>" + errfile.string() +
                            " >/dev/null";
    const int status = std::system(cmd.c_str());
    *err = test_support::ReadText(errfile);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // A fresh save folder for each run, so that two plays of the same game start alike.
  std::string SaveDir(const std::string& name) {
    const fs::path d = dir_ / name;
    fs::remove_all(d);
    fs::create_directories(d);
    return " --save-dir " + d.string();
  }
  std::unique_ptr<test_support::DemoCopy> demo_;
  fs::path dir_;
};

// A picture saved by a shot is the same whether only that frame was composed or every frame
// before it was: nothing a frame draws may depend on the pixels of the frames before.
TEST_F(HeadlessPlay, ShotsAreTheSameWhetherOrNotTheFramesBeforeWereComposed) {
  struct Case {
    const char* what;
    std::string args;
    std::vector<int> shots;
  } cases[] = {
      {"the opening movies", "--seed 4 --frames 200", {5, 120, 199}},
      {"the title", "--seed 4 --start title --frames 90", {1, 89}},
      {"the town, walking and talking",
       "--seed 4 --start new:0 --replay " MERIDIAN_SOURCE_DIR "/demo/replay/Elder.replay",
       {30, 420, 640}},
      {"the editor", "--seed 4 --start editor --frames 60", {2, 59}},
  };
  for (const Case& c : cases) {
    std::string pictures[2][8];
    for (int every = 0; every < 2; ++every) {
      std::string args = c.args + SaveDir("save");
      if (every) args += " --draw-every-frame";
      for (size_t i = 0; i < c.shots.size(); ++i)
        args += " --shot " + std::to_string(c.shots[i]) + ":" +
                (dir_ / ("shot" + std::to_string(i) + ".png")).string();
      std::string err;
      ASSERT_EQ(Run(args, &err), 0) << c.what << "\n" << err;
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
  std::string err;
  const fs::path trace = dir_ / "trace.jsonl";
  ASSERT_EQ(Run("--seed 1 --start new:" + std::to_string(hero) +
                    " --replay " MERIDIAN_SOURCE_DIR "/demo/replay/Chapter.replay --trace " +
                    trace.string() + SaveDir("save"),
                &err),
            0)
      << "hero " << hero << ": " << err;
  const std::string t = test_support::ReadText(trace);
  size_t at = 0;
  for (const char* milestone : {
           "\"event\": \"choice\", \"result\": 1",
           "\"event\": \"map\", \"name\": \"D01R01\"",
           "\"event\": \"hit\"",
           "\"event\": \"kill\", \"id\": 201",
           "\"event\": \"kill\", \"id\": 202",
           "\"how\": \"box\"",
           "\"event\": \"save\"",
           "\"event\": \"load\"",
           "\"event\": \"replay\", \"result\": \"done\"",
       }) {
    at = t.find(milestone, at);
    ASSERT_NE(at, std::string::npos) << "hero " << hero << " missed " << milestone << "\n" << t;
  }
}

INSTANTIATE_TEST_SUITE_P(BothHeroes, Chapter, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& p) {
                           return "Hero" + std::to_string(p.param);
                         });

// The whole game plays the same, event for event and to the last value of its state, whether
// its pictures are composed or not.
TEST_F(HeadlessPlay, WholeGamePlaysTheSameWithoutComposingItsPictures) {
  std::string out[2][2];
  for (int every = 0; every < 2; ++every) {
    const fs::path trace = dir_ / "trace.jsonl", state = dir_ / "state.json";
    std::string err;
    ASSERT_EQ(Run("--seed 1 --start new:0 --replay " MERIDIAN_SOURCE_DIR
                  "/demo/replay/WholeGame.replay --trace " +
                      trace.string() + " --state " + state.string() + SaveDir("save") +
                      (every ? " --draw-every-frame" : ""),
                  &err),
              0)
        << err;
    out[every][0] = test_support::ReadText(trace);
    out[every][1] = test_support::ReadText(state);
  }
  ASSERT_NE(out[0][0].find("\"name\": \"Credits.avi\""), std::string::npos) << out[0][0];
  EXPECT_TRUE(out[0][0] == out[1][0]) << "the traces differ";
  EXPECT_TRUE(out[0][1] == out[1][1]) << "the states differ:\n" << out[0][1] << "\n" << out[1][1];
}

}  // namespace
