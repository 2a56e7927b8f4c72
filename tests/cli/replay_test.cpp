// Replays: a played game written as steps, run against the live game, failing with the line and
// chapter of the first step not met.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class Replays : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("meridian-replay-" + std::to_string(::getpid()) + "-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "root");
    // The demo's data, with a Save folder of this test's own.
    fs::create_directory_symlink(fs::path(MERIDIAN_DEMO_ROOT) / "Data", dir_ / "root" / "Data");
    fs::create_directory_symlink(fs::path(MERIDIAN_DEMO_ROOT) / "Script", dir_ / "root" / "Script");
  }
  void TearDown() override { fs::remove_all(dir_); }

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
  std::string Read(const fs::path& p) {
    std::stringstream ss;
    ss << std::ifstream(p).rdbuf();
    return ss.str();
  }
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
  const std::string t = Read(trace);
  EXPECT_NE(t.find("\"event\": \"choice\", \"result\": 1"), std::string::npos) << t;
  EXPECT_NE(t.find("\"event\": \"replay\", \"result\": \"done\""), std::string::npos);
  EXPECT_NE(Read(state).find("\"mapci\": 1,"), std::string::npos);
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
  const std::string t = Read(trace);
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
