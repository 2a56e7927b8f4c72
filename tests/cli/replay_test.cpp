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
