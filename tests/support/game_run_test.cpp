// The runner the game's tests start the game with, tried on the system's shell standing in for
// the game: arguments arrive as given, a crash is told from an exit code, the output of each run
// is its own, and the state dump and the trace read back as the game's tests read them.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "support/GameRun.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using test_support::EventTrace;
using test_support::Exited;
using test_support::ExitStatus;
using test_support::GameRun;
using test_support::RunResult;
using test_support::StateDump;

namespace {

class Runner : public ::testing::Test {
 protected:
  // The shell running `script`; the run's arguments follow as $1, $2, ...
  GameRun Shell(const std::string& script) const {
    return GameRun("/bin/sh", dir_.Path()).Args({"-c", script, "sh"});
  }
  test_support::TempDir dir_{"runner"};
};

TEST_F(Runner, ArgumentsArriveAsGivenWithoutAShellBetween) {
  const std::vector<std::string> args = {"two words",   "it's", "\"quoted\"", "$HOME", "a;b",
                                         "back\\slash", "*",    "",           "--flag"};
  const RunResult r = Shell("printf '[%s]\\n' \"$@\"").Args(args).KeepStdout().Run();
  ASSERT_EQ(r.exit, Exited(0)) << r.err;
  std::string want;
  for (const std::string& a : args) want += "[" + a + "]\n";
  EXPECT_EQ(r.out, want);
}

TEST_F(Runner, ACrashIsToldFromAnExitCode) {
  struct Case {
    const char* script;
    ExitStatus want;
    const char* says;
  } cases[] = {
      {"exit 0", Exited(0), "exit code 0"},
      {"exit 3", Exited(3), "exit code 3"},
      // What a shell reports for a crash: not mistaken for the crash itself.
      {"exit 139", Exited(139), "exit code 139"},
      {"kill -SEGV $$", {ExitStatus::Way::kSignalled, SIGSEGV}, "killed by signal 11"},
      {"kill -ABRT $$", {ExitStatus::Way::kSignalled, SIGABRT}, "killed by signal 6"},
  };
  for (const Case& c : cases) {
    const ExitStatus got = Shell(c.script).Run().exit;
    EXPECT_EQ(got, c.want) << c.script;
    std::ostringstream said;
    said << got;
    EXPECT_EQ(said.str().rfind(c.says, 0), 0u) << c.script << ": " << said.str();
  }
  const ExitStatus missing = GameRun(dir_ / "no such program", dir_.Path()).Run().exit;
  EXPECT_EQ(missing.way, ExitStatus::Way::kNotStarted) << missing;
}

TEST_F(Runner, OutputEnvironmentAndFolderAreTheRunsOwn) {
  fs::create_directory(dir_ / "there");
  RunResult r = Shell("echo out; echo err >&2; echo \"$WHO\"; pwd")
                    .Env("WHO", "the test")
                    .WorkingDir(dir_ / "there")
                    .KeepStdout()
                    .Run();
  EXPECT_EQ(r.out, "out\nthe test\n" + (dir_ / "there").string() + "\n");
  EXPECT_EQ(r.err, "err\n");
  // Merged, in the order written.
  r = Shell("echo 1; echo 2 >&2; echo 3").MergeOutput().Run();
  EXPECT_EQ(r.out, "1\n2\n3\n");
  EXPECT_EQ(r.err, "");
  // Input lines reach the program in a file of their own.
  r = Shell("cat \"$2\"").InputLines({"5 lup 10 10", "6 key 1 down"}).KeepStdout().Run();
  EXPECT_EQ(r.out, "5 lup 10 10\n6 key 1 down\n");
  // Runs side by side never share a file, and none is left behind.
  auto marked = [&](const std::string& mark) {
    return Shell("i=0; while [ $i -lt 2000 ]; do echo " + mark + "; i=$((i+1)); done")
        .KeepStdout()
        .Run()
        .out;
  };
  auto a = std::async(std::launch::async, marked, "a");
  const std::string b = marked("b");
  std::string want_a, want_b;
  for (int i = 0; i < 2000; ++i) want_a += "a\n", want_b += "b\n";
  EXPECT_EQ(a.get(), want_a);
  EXPECT_EQ(b, want_b);
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir_.Path()))
    if (e.path().filename() != "there") left.push_back(e.path().filename().string());
  EXPECT_TRUE(left.empty()) << left.front();
}

// A stand-in for the game that writes the text of $STATE after --state and of $TRACE after
// --trace.
const char* const kWriter =
    "while [ $# -gt 0 ]; do case $1 in --state) printf '%s' \"$STATE\" > \"$2\";; "
    "--trace) printf '%s' \"$TRACE\" > \"$2\";; esac; shift; done";

TEST_F(Runner, TheStateIsReadByPath) {
  const RunResult r =
      Shell(kWriter)
          .State()
          .Env("STATE",
               R"({"map": "T01R01", "hero": {"x": 96, "speed": 0.1}, "talk_window": {"lines": )"
               R"(["小梅：嘿", ""]}, "actors": [{"id": 202, "hp": 0}], "world_active": 1})")
          .Run();
  ASSERT_EQ(r.exit, Exited(0));
  EXPECT_EQ(r.state.String("map"), "T01R01");
  EXPECT_EQ(r.state.Number("hero.x"), 96);
  EXPECT_DOUBLE_EQ(r.state.Number("hero.speed"), 0.1);
  EXPECT_EQ(r.state.Number("actors[id=202].hp"), 0);
  EXPECT_EQ(r.state.Strings("talk_window.lines"), (std::vector<std::string>{"小梅：嘿", ""}));
  EXPECT_TRUE(r.state.Has("\"world_active\": 1"));
  // A key not there, or not of the kind asked for, fails where it is read.
  EXPECT_NONFATAL_FAILURE(r.state.Number("hero.y"), "the state has nothing at hero.y");
  EXPECT_NONFATAL_FAILURE(r.state.Number("map"), "is a string, not a number");
  EXPECT_NONFATAL_FAILURE(r.state.String("hero"), "is an object, not a string");
  EXPECT_NONFATAL_FAILURE(StateDump().Number("gold"), "the run wrote none");
  // A dump that is no JSON fails the run.
  EXPECT_NONFATAL_FAILURE(Shell(kWriter).State().Env("STATE", "{\"gold\": }").Run(),
                          "wrote a state that is no JSON");
}

TEST_F(Runner, TheTraceIsTextAndEventsInOrder) {
  const RunResult r = Shell(kWriter)
                          .Trace()
                          .Env("TRACE",
                               "{\"frame\": 1, \"ms\": 16, \"event\": \"talk\", \"id\": 7}\n"
                               "{\"frame\": 9, \"ms\": 144, \"event\": \"item\", \"type\": 1103, "
                               "\"delta\": -1}\n"
                               "{\"frame\": 20, \"ms\": 320, \"event\": \"talk\", \"id\": 8}\n")
                          .Run();
  const EventTrace& t = r.trace;
  ASSERT_EQ(t.Events().size(), 3u);
  EXPECT_EQ(t.Events()[1].Name(), "item");
  EXPECT_EQ(t.Count("\"event\": \"talk\""), 2u);
  struct Case {
    std::vector<std::string> pieces;
    std::vector<int> ms;  // of the events found, up to the first piece missing
  } cases[] = {
      {{"\"id\": 7", "\"type\": 1103", "\"delta\": -1", "\"id\": 8"}, {16, 144, 144, 320}},
      // Looked for after the one before: the first talk is not found again after the item.
      {{"\"type\": 1103", "\"id\": 7"}, {144}},
      // Within one line, too, the order counts.
      {{"\"delta\": -1", "\"type\": 1103"}, {144}},
      {{"\"event\": \"save\"", "\"id\": 7"}, {}},
  };
  for (const Case& c : cases) {
    std::vector<int> ms;
    for (const auto* e : t.InOrder(c.pieces)) ms.push_back(static_cast<int>(e->Number("ms")));
    EXPECT_EQ(ms, c.ms) << c.pieces.front();
  }
  EXPECT_EQ(t.EventAt(t.Find("\"id\": 8"))->Number("frame"), 20);
  EXPECT_NONFATAL_FAILURE(Shell(kWriter).Trace().Env("TRACE", "{\"frame\": 1}\ncut off {").Run(),
                          "line 2");
}

}  // namespace
