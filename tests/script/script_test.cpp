// Scripts: reading lines and sections, formulas and conditions, the if-stack, and runs on a
// map object: timing of delays, synchronous runs, the counter watch, missing headers.
#include <gtest/gtest.h>

#include <array>

#include <filesystem>
#include <memory>

#include "anim/AnmFile.h"
#include "data/CharPoints.h"
#include "data/GameSession.h"
#include "data/PackBag.h"
#include "data/SaveGame.h"
#include "data/Tables.h"
#include "map/Map.h"
#include "map/ScriptDriver.h"
#include "platform/Clock.h"
#include "platform/GameFiles.h"
#include "platform/Random.h"
#include "script/Formula.h"
#include "script/Script.h"
#include "support/TempGameRoot.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> Stored(const std::string& text) {
  std::vector<uint8_t> b(text.begin(), text.end());
  Scramble(b);
  return b;
}

std::vector<std::string> AllLines(const std::string& text) {
  TScript s;
  s.LoadBytes(Stored(text));
  std::vector<std::string> out;
  while (!s.AtEnd()) {
    out.push_back(s.Line());
    s.NextLine();
  }
  if (!s.Line().empty() && (out.empty() || out.back() != s.Line())) out.push_back(s.Line());
  return out;
}

TEST(ScriptFile, LinesReadTheSameWhateverTheBreaks) {
  const std::vector<std::string> want = {"a 1", "  b 2", "c"};
  for (const char* text : {"a 1\r\n  b 2\r\nc\r\n", "a 1\n  b 2\nc\n", "a 1\r  b 2\rc\r",
                           "a 1\n\n\r\n  b 2\r\r\nc\n\n"})
    EXPECT_EQ(AllLines(text), want) << text;
  // A last line without a break is never read.
  EXPECT_EQ(AllLines("a 1\nlast"), std::vector<std::string>{"a 1"});
}

TEST(ScriptFile, SectionsAreFoundByTheirExactHeaders) {
  struct Case {
    const char* line;
    const char* header;
    bool found;
  } cases[] = {
      {"[MAN 007 003]", "[MAN 007 003]", true},   {"[MAN 7 3]", "[MAN 007 003]", false},
      {"[MAN 1000 003]", "[MAN 1000 003]", true}, {"   [DEAD 012]  ", "[DEAD 012]", true},
      {"\t[DEAD 012]", "[DEAD 012]", false},      {"[man 007 003]", "[MAN 007 003]", false},
  };
  for (const auto& c : cases) {
    TScript s;
    s.LoadBytes(Stored(std::string("note\r\n") + c.line + "\r\nend\r\n"));
    EXPECT_EQ(s.FindSection(c.header), c.found) << c.line;
  }
  char header[32];
  std::snprintf(header, sizeof header, "[MAN %03d %03d]", 1000, 3);
  EXPECT_STREQ(header, "[MAN 1000 003]");
}

TEST(Formula, TheGameTableAndHardCases) {
  GameSession game;
  game.Mapci = 4;
  game.Manci[12] = 3;
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {{"1 + 2 * 3", 7},
               {"( 1 + 2 ) * 3", 9},
               {"(1 + 2) * 3", 9},
               {"2 * (1 + 2) + 1", 7},
               {"(2 * (1 + 2) + 1)", 7},
               {"10 - 4 - 3", 3},
               {"100 / 10 / 5", 2},
               {"7 % 3", 1},
               {"-7 % 3", -1},
               {"-7 / 2", -3},
               {"1 << 4", 16},
               {"5 > 3 && 2 > 1", 1},
               {"0 || 0", 0},
               {"6 & 3", 2},
               {"6 ^ 3", 5},
               {"6 | 3", 7},
               {"mapci + 1", 5},
               {"manci 12 * 2", 6},
               {"1+2", 1},
               {"5 3", 5},
               // Ours: what the game leaves open, made safe.
               {"7 / 0", 0},
               {"7 % 0", 0},
               {"random 0", 0},
               {"3 + manci", 3},
               {"manci 99999", 0},
               {"(1 << 30) + 1", 1073741825},
               {"((((2))))", 2},
               {"-2147483648 / -1", -2147483647 - 1},
               {"abcdefghijklmnopqrstuvwxyz + 1", 1},
               {"( 2 + 3", 5},
               {"2 + 3 )", 5},
               {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(EvalFormula(game, c.text), c.value) << c.text;
  // More than 120 tokens: the rest is ignored.
  std::string many;
  for (int i = 0; i < 200; ++i) many += "1 + ";
  many += "1";
  EXPECT_EQ(EvalFormula(game, many), 60);
  game.Mapci = 0;
  game.Manci[12] = 0;
}

// A map object over a small game root with scripts, driven a frame at a time.
class MapScriptRun : public ::testing::Test {
 protected:
  GameSession game;
  void SetUp() override {
    fs::create_directories(root_ / "Script");
    SetClock(&clock_);
    map_ = std::make_unique<TMAP>("T01R01", game);
    SetField(map_->Header.MapName, "T01R01");
    game.Mapci = 0;
    std::fill(std::begin(game.Manci), std::end(game.Manci), 0);
  }
  void TearDown() override {
    map_.reset();
    SetClock(nullptr);
  }
  void Script(const std::string& name, const std::string& text) {
    ASSERT_TRUE(root_.Write("Script/" + name, Stored(text)));
  }
  ScriptRun& Run() { return map_->Script; }
  void Frame() {
    clock_.Advance(16);
    map_->Now = GetTickCount();
    ScriptFrame(*map_);
    if (map_->WorldActive) WatchFrame(*map_);
  }
  int RunToEnd(int limit = 200) {
    int frames = 0;
    while (Run().State != SCRIPT_IDLE && frames < limit) Frame(), ++frames;
    return frames;
  }

  test_support::TempGameRoot root_{"script"};
  ManualClock clock_{1000};
  std::unique_ptr<TMAP> map_;
};

TEST_F(MapScriptRun, IfElseifElseAndNesting) {
  // Each branch that runs adds its bit to game.Manci[1].
  Script("Start.SCP",
         "if mapci 1\r\n AddManCI 1 1\r\n"                   // false
         "  if mapci 0\r\n  AddManCI 1 1024\r\n  endif\r\n"  // nested inside a false branch
         "elseif mapci 0\r\n AddManCI 1 2\r\n"               // true
         "else\r\n AddManCI 1 4\r\nendif\r\n"
         "IF mapcirange 0 2\r\n AddManCI 1 8\r\nelseif doorci 1 2 3\r\n AddManCI 1 16\r\nendif\r\n"
         "if checkit\r\n AddManCI 1 32\r\nelse\r\n AddManCI 1 64\r\nendif\r\n"
         "if nosuchword 1\r\n AddManCI 1 128\r\nendif\r\n"
         "if formula manci 12 >= 3\r\n AddManCI 1 256\r\nendif\r\n"
         "If mapci 0\r\n AddManCI 1 512\r\nelseif mapci 5\r\n AddManCI 1 2048\r\nendif\r\n"
         "end\r\n");
  game.Manci[12] = 3;
  InitStartScript(*map_);
  EXPECT_EQ(map_->WorldActive, 0);
  RunToEnd();
  EXPECT_EQ(game.Manci[1], 2 + 8 + 16 + 64 + 256 + 512);
  EXPECT_EQ(map_->WorldActive, 1);  // end turns the world on
}

TEST_F(MapScriptRun, TooManyIfsAndEndifsStayInsideTheStack) {
  // An if past the 32 levels keeps no condition and is false; endifs past the ifs close nothing.
  std::string text;
  for (int i = 0; i < 40; ++i) text += "if mapci 0\r\n";
  text += "setmanci 2 7\r\n";
  for (int i = 0; i < 45; ++i) text += "endif\r\n";
  text += "setmanci 3 9\r\nend\r\n";
  Script("Start.SCP", text);
  InitStartScript(*map_);
  RunToEnd(500);
  EXPECT_EQ(game.Manci[2], 0);
  EXPECT_EQ(game.Manci[3], 9);
}

TEST_F(MapScriptRun, DelayCountsFramesAndSynchronousRunsDoNotWait) {
  Script("Start.SCP",
         "setmapci 1\r\ndelay 500\r\nsetmapci 2\r\nsubscript Sub\r\nsetmapci 3\r\nend\r\n");
  Script("Sub.SCP", "delay 10000\r\nwaitclick\r\nAddManCI 5 1\r\nend\r\n");
  InitStartScript(*map_);
  Frame();  // setmapci 1
  Frame();  // delay 500, started at this frame's tick
  const uint32_t start = GetTickCount();
  int frames = 0;
  while (game.Mapci != 2 && frames < 100) Frame(), ++frames;
  // The first frame more than 500 ms after the delay line ends the wait; the next line runs in
  // the frame after it.
  EXPECT_GT(GetTickCount() - start - 16, 500u);
  EXPECT_LE(GetTickCount() - start - 32, 500u);
  Frame();  // subscript: the whole file at once, its delay not waited for
  EXPECT_EQ(game.Manci[5], 1);
  EXPECT_EQ(Run().State, SCRIPT_RUNNING);
  RunToEnd();
  EXPECT_EQ(game.Mapci, 3);
}

TEST_F(MapScriptRun, ASubscriptThatRunsItselfStops) {
  Script("Loop.SCP", "AddManCI 6 1\r\nsubscript Loop\r\nend\r\n");
  Script("Start.SCP", "subscript Loop\r\nend\r\n");
  InitStartScript(*map_);
  RunToEnd();
  EXPECT_EQ(game.Manci[6], 16);
  EXPECT_EQ(Run().State, SCRIPT_IDLE);
}

TEST_F(MapScriptRun, CounterWatchFiresTheFrameAfterTheCounterIsReached) {
  Script("T01_MAN.SCP", "[DEAD 012]\r\nsetmapci 77\r\nend\r\n");
  Script("Start.SCP", "setmanci 12 2\r\ncountindex 12 3\r\nend\r\n");
  InitStartScript(*map_);
  RunToEnd();
  EXPECT_EQ(Run().WatchIndex, 12);
  Frame();
  EXPECT_EQ(game.Mapci, 0);
  game.Manci[12] = 3;  // a kill raises the counter
  Frame();             // the watch queues the section
  EXPECT_EQ(Run().WatchIndex, 0);
  EXPECT_EQ(Run().DeadSectionsWaiting(), 1u);
  Frame();  // no script runs: it starts
  EXPECT_EQ(Run().DeadSectionsWaiting(), 0u);
  RunToEnd();
  EXPECT_EQ(game.Mapci, 77);
  // Armed while already reached: nothing happens.
  Script("Start.SCP", "countindex 12 3\r\nend\r\n");
  InitStartScript(*map_);
  RunToEnd();
  EXPECT_EQ(Run().WatchIndex, 0);
}

TEST_F(MapScriptRun, DeadSectionsWaitForARunningTalkAndThenRunWhole) {
  // A talk waits for its click; two kills fall due meanwhile. The talk's section goes on to its
  // end, then each dead section runs whole, in the order they fell due.
  Script("T01_MAN.SCP",
         "[MAN 005 000]\r\nwaittalk\r\naddmapci 1\r\nend\r\n"
         "[DEAD 006]\r\naddmapci 10\r\nend\r\n[DEAD 007]\r\naddmapci 100\r\nend\r\n");
  ASSERT_TRUE(Run().Main.LoadScript("Script\\T01_MAN.SCP"));
  ASSERT_TRUE(Run().Main.FindSection("[MAN 005 000]"));
  Run().State = SCRIPT_RUNNING;
  for (int i = 0; i < 5 && Run().State != SCRIPT_TALK; ++i) Frame();
  EXPECT_EQ(Run().State, SCRIPT_TALK);
  Run().QueueDeadSection(6);
  Run().QueueDeadSection(7);
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(game.Mapci, 0);
  EXPECT_EQ(Run().State, SCRIPT_TALK);
  Run().State = SCRIPT_RUNNING;  // the click
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_EQ(game.Mapci, 111);
  EXPECT_EQ(Run().DeadSectionsWaiting(), 0u);
}

TEST_F(MapScriptRun, CharacterCommandsKeepTheirNumbersSound) {
  auto person = std::make_unique<HumanAnm>("Npc001");
  person->ID = 9;
  HumanAnm& p = *person;
  map_->Content.Actors.push_back(std::move(person));
  struct Case {
    const char* line;
    int32_t home[4];
    int32_t radius, r2;
  } cases[] = {
      {"freerange 9 300 400 100 150", {100, 150, 200, 250}, 30, 900},
      {"freerange 9 50 60 50 60", {50, 60, 1, 1}, 30, 900},
      {"RadChar 9 100000", {50, 60, 1, 1}, 46340, 46340 * 46340},
      {"RadChar 9 -5", {50, 60, 1, 1}, 0, 0},
      {"RadChar 12 40", {50, 60, 1, 1}, 0, 0},  // nobody has id 12
  };
  for (const Case& c : cases) {
    Script("Start.SCP", std::string(c.line) + "\r\nend\r\n");
    RunScriptFile(*map_, "Script\\Start.SCP");
    const CombatStats& s = *p.DataPtr;
    EXPECT_EQ((std::array{s.HomeX, s.HomeY, s.HomeW, s.HomeH}),
              (std::array{c.home[0], c.home[1], c.home[2], c.home[3]}))
        << c.line;
    EXPECT_EQ(s.Radius, c.radius) << c.line;
    EXPECT_EQ(s.R2, c.r2) << c.line;
  }
  // Sound slots outside 0-3 and names that leave the game root are refused.
  Script("Start.SCP", "playdirsound 7 Talk\r\nplaydirsound 0 ..\\x\r\nstopsound 9\r\nend\r\n");
  RunScriptFile(*map_, "Script\\Start.SCP");
}

// A script may take more gold or points than the hero has: the value goes below 0 (a debt that
// later gains pay first), never stopping at 0 and never wrapping.
TEST_F(MapScriptRun, SubTakesGoldAndPointsBelowZero) {
  struct Case {
    const char* lines;
    int32_t gold, points;  // before
    int32_t gold_after, points_after;
  } cases[] = {
      {"add gold 100\r\nsub gold 150\r\n", 0, 0, -50, 0},
      {"sub gold 30\r\nadd gold 50\r\n", 10, 0, 30, 0},
      {"sub gold 2147483647\r\n", -9'000'000, 0, -kValueLimit, 0},
      {"sub skillpoint 5\r\n", 0, 3, 0, -2},
      {"sub skillpoint 5\r\nadd skillpoint 4\r\n", 0, 0, 0, -1},
      {"sub skillpoint 2147483647\r\n", 0, 0, 0, -kPointLimit},
  };
  for (const Case& c : cases) {
    game.Bag.Gold = c.gold;
    game.Bag.SkillPoints = c.points;
    Script("Start.SCP", std::string(c.lines) + "end\r\n");
    RunScriptFile(*map_, "Script\\Start.SCP");
    EXPECT_EQ(game.Bag.Gold, c.gold_after) << c.lines;
    EXPECT_EQ(game.Bag.SkillPoints, c.points_after) << c.lines;
  }
  game.Bag.Gold = game.Bag.SkillPoints = 0;
}

TEST_F(MapScriptRun, MissingHeadersAndTextsEndTheRun) {
  Script("T01_MAN.SCP", "[DEAD 001]\r\nsetmapci 5\r\nend\r\n");
  map_->WorldActive = 0;
  RunDeadSection(*map_, 2);  // no such header: as end
  EXPECT_EQ(Run().State, SCRIPT_IDLE);
  EXPECT_EQ(map_->WorldActive, 1);
  // A run whose text ends before end ends as end does.
  Script("Start.SCP", "setmapci 4\r\n");
  InitStartScript(*map_);
  RunToEnd();
  EXPECT_EQ(game.Mapci, 4);
  EXPECT_EQ(map_->WorldActive, 1);
  // No start script at all: the world turns on again.
  fs::remove(root_ / "Script" / "Start.SCP");
  root_.Files().Invalidate();
  InitStartScript(*map_);
  RunToEnd();
  EXPECT_EQ(map_->WorldActive, 1);
}

TEST_F(MapScriptRun, TheStartScriptReadsThePeopleWhenTheirTableIsEmpty) {
  std::vector<NameIdRec> people(1);
  people[0].Id = 101;
  people[0].Name = "Fu";
  fs::create_directories(root_ / "Data");
  ASSERT_TRUE(
      WriteFileAtomic(root_ / "Data" / "Name_ID.Dat", BuildTable<NameIdRec>(people), nullptr));
  root_.Files().Invalidate();
  Data.NameId.clear();
  InitStartScript(*map_);
  ASSERT_NE(FindNameId(101), nullptr);
  EXPECT_STREQ(FindNameId(101), "Fu");
  Data.NameId.clear();
}

TEST(ScriptLine, TokensAndArguments) {
  GameSession game;
  TScript s;
  s.LoadBytes(Stored("SetDoor [3, 0\t2] 0 D01R01 100,200\r\nwalkto 5 10 20\r\nfaceto\r\n"));
  SplitLine(s);
  ASSERT_EQ(s.Tokens.size(), 8u);
  EXPECT_EQ(RunLine(game, s), 13);
  EXPECT_EQ(s.Args[0], 3);
  EXPECT_EQ(s.Args[2], 2);
  EXPECT_STREQ(s.TextArg, "D01R01");
  EXPECT_EQ(s.Args[4], 100);
  EXPECT_EQ(s.Args[5], 200);
  s.NextLine();
  SplitLine(s);
  EXPECT_EQ(RunLine(game, s), 3);
  EXPECT_EQ(s.Args[3], 1);  // walkto's optional count
  s.NextLine();
  SplitLine(s);
  EXPECT_EQ(RunLine(game, s), 4);  // arguments the line lacks are 0
  EXPECT_EQ(s.Args[0], 0);
  EXPECT_EQ(CommandCode("WALKTO"), 3);
  EXPECT_EQ(CommandCode("delani"), 37);
  EXPECT_EQ(CommandCode("nope"), -1);
}

}  // namespace

namespace {

// Scripts at their edges: each case is a start script and what the story variables hold when
// its run has ended.
TEST_F(MapScriptRun, ScriptsAtTheirEdges) {
  std::string deep_false, deep_else;
  deep_false += "if mapci 1\r\n";  // false: everything inside is skipped, however deep
  for (int i = 0; i < 40; ++i) deep_false += "if mapci 0\r\n";
  deep_false += "setmanci 2 7\r\n";
  for (int i = 0; i < 41; ++i) deep_false += "endif\r\n";
  deep_false += "end\r\n";
  for (int i = 0; i < 33; ++i) deep_else += "if mapci 0\r\n";  // the 33rd is past the stack
  deep_else += "setmanci 2 7\r\nelse\r\nsetmanci 3 1\r\nendif\r\n";
  for (int i = 0; i < 32; ++i) deep_else += "endif\r\n";
  deep_else += "setmanci 4 1\r\nend\r\n";
  struct Case {
    const char* what;
    std::string text;
    int32_t mapci_after, manci2, manci3, manci4;
  } cases[] = {
      {"a last line without a break is not read, nor the one before it twice",
       "setmapci 0\r\naddmapci 1\r\nend", 1, 0, 0, 0},
      {"an if nested past the stack inside a false branch stays skipped", deep_false, 0, 0, 0, 0},
      {"an if past the stack is false and its else runs", deep_else, 0, 0, 1, 1},
      {"a negative delay waits no time", "delay -5\r\nsetmapci 3\r\nend\r\n", 3, 0, 0, 0},
  };
  for (const auto& c : cases) {
    game.Mapci = 0;
    std::fill(std::begin(game.Manci), std::end(game.Manci), 0);
    Script("Start.SCP", c.text);
    InitStartScript(*map_);
    const int frames = RunToEnd(400);
    EXPECT_EQ(Run().State, SCRIPT_IDLE) << c.what;
    EXPECT_LT(frames, 200) << c.what;
    EXPECT_EQ(game.Mapci, c.mapci_after) << c.what;
    EXPECT_EQ(game.Manci[2], c.manci2) << c.what;
    EXPECT_EQ(game.Manci[3], c.manci3) << c.what;
    EXPECT_EQ(game.Manci[4], c.manci4) << c.what;
  }
}

TEST_F(MapScriptRun, AMissingSectionLetsTheFrozenPersonGo) {
  SetField(map_->Header.MapName, "T01R01");
  Script("T01_MAN.SCP", "[MAN 007 001]\r\nend\r\n");
  Script("Sub.SCP", "[OTHER]\r\nend\r\n");
  auto person = std::make_unique<HumanAnm>("Nobody");
  person->ID = 7;
  person->FreeType = 5;
  HumanAnm& p = *person;
  map_->Content.Actors.push_back(std::move(person));
  // Talking to someone whose counter has no section ends the run at once, and lets them go.
  TalkNow(*map_, 7);
  EXPECT_EQ(Run().State, SCRIPT_IDLE);
  EXPECT_GT(p.FreeType, 0);
  // A synchronous run whose header is missing ends as end would: a frozen person is let go.
  p.FreeType = -5;
  RunScriptSection(*map_, "Script\\Sub.SCP", "[NOT THERE]");
  EXPECT_EQ(p.FreeType, 3);
}

TEST(Formula, RandomAlwaysRollsAndDeepGroupsStayLinear) {
  GameSession game;
  // A negative bound rolls like its magnitude and moves the generator on, as every roll does.
  for (int32_t n : {5, -5, 0, 1, -1}) {
    SeedRandom(77);
    const int32_t v = EvalFormula(game, "random " + std::to_string(n));
    const uint32_t after = RandomState();
    SeedRandom(77);
    const uint32_t roll = platform::Random();
    EXPECT_EQ(RandomState(), after) << n;
    const int32_t want = n == 0 ? 0 : static_cast<int32_t>(roll) % n;
    EXPECT_EQ(v, want) << n;
  }
  // 40,000 nested groups: each group is evaluated once.
  const int depth = 40000;
  std::string deep(depth, '(');
  deep += "2 + 3";
  deep.append(depth, ')');
  EXPECT_EQ(EvalFormula(game, deep + " * 2"), 10);
  EXPECT_EQ(EvalFormula(game, "3 ) + 1"), 4);  // a ")" with no "(" belongs to its token
  EXPECT_EQ(EvalFormula(game, "( 3 + 1"), 4);  // a "(" never closed only separates
}

TEST(CommandTable, CodesFollowTheRowsNotTheirPlaces) {
  // Every command is found under its own code, the second of two rows with one name excepted.
  for (int c = 0; c < CommandCount(); ++c) {
    const int found = CommandCode(CommandName(c));
    if (c == ToInt(Cmd::DelAniAgain))
      EXPECT_EQ(found, ToInt(Cmd::DelAni));
    else
      EXPECT_EQ(found, c) << CommandName(c);
  }
  EXPECT_EQ(ToInt(Cmd::If), 46);
  EXPECT_EQ(ToInt(Cmd::ElseIf), 105);
  EXPECT_EQ(CommandCode("WALKTO"), ToInt(Cmd::WalkTo));
  // A row added between two others takes a code of its own; the others keep theirs.
  const CommandRow before[] = {{Cmd::End, "end", ""}, {Cmd::Map, "map", "name x y dir"}};
  const CommandRow after[] = {{Cmd::End, "end", ""},
                              {static_cast<Cmd>(kCommandCount), "newone", ""},
                              {Cmd::Map, "map", "name x y dir"}};
  EXPECT_EQ(FindCommandRow(before, "map"), FindCommandRow(after, "map"));
  EXPECT_EQ(FindCommandRow(after, "newone"), kCommandCount);
}

TEST_F(MapScriptRun, CommandsGoToTheHandlerOfTheirCode) {
  ASSERT_EQ(GetCommandHandler(Cmd::Lock), nullptr);
  Script("Start.SCP", "lock 2\r\nlock 3\r\nsetmapci 5\r\nend\r\n");
  // A command with no action yet is read and said once.
  ::testing::internal::CaptureStderr();
  InitStartScript(*map_);
  RunToEnd();
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(game.Mapci, 5);
  EXPECT_EQ(said.find("\"lock\""), said.rfind("\"lock\""));
  // Every domain's commands act from the first line on, with nothing installed beforehand.
  for (const Cmd c : {Cmd::End, Cmd::Map, Cmd::LoadChar, Cmd::PlayEff, Cmd::OpenTalk, Cmd::Choose,
                      Cmd::ScrollChoose, Cmd::Add, Cmd::PopupMessage, Cmd::AddManCI})
    EXPECT_NE(GetCommandHandler(c), nullptr) << CommandName(ToInt(c));
  EXPECT_NE(GetCommandHandler(Cmd::Choose), GetCommandHandler(Cmd::ScrollChoose));
  EXPECT_NE(GetCommandHandler(Cmd::Map), GetCommandHandler(Cmd::LoadMap));
}

TEST_F(MapScriptRun, DamagedLinesAndRefusedNamesAreSaid) {
  Script("Start.SCP", "// a note\r\n[HEAD]\r\nbogus 1\r\nsubscript ../x\r\nsetmapci 1\r\nend\r\n");
  ::testing::internal::CaptureStderr();
  InitStartScript(*map_);
  RunToEnd();
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(game.Mapci, 1);
  EXPECT_NE(said.find("Script\\Start.SCP line 3: \"bogus\" is no command"), std::string::npos)
      << said;
  EXPECT_NE(said.find("subscript \"../x\""), std::string::npos) << said;
  EXPECT_EQ(said.find("note"), std::string::npos);
  EXPECT_EQ(said.find("HEAD"), std::string::npos);
}

// playeff's words: where the effect goes, how it is drawn, and whether the run waits for it.
TEST_F(MapScriptRun, PlayEffPlacesItsEffectAndWaitsForItsEnd) {
  AnmFileSpec glow;
  glow.BodyWidth = glow.BodyHeight = 8;
  AnmAction stand;
  stand.Code = 3;
  stand.Name = "BSTAND";
  AnmImage img;
  img.Width = img.Height = 8;
  img.Argb.assign(64, 0xFF808080u);
  stand.Dirs.push_back(std::vector<AnmImage>(4, img));
  glow.Actions.push_back(stand);
  ASSERT_TRUE(root_.Write("Data/Anm/Glow.Anm", *BuildAnm(glow, nullptr)));
  auto person = std::make_unique<HumanAnm>("Glow");
  person->ID = 9;
  person->PosX = 320;
  person->PosY = 240;
  person->PosZ = 5;
  HumanAnm* p = person.get();
  map_->Content.Actors.push_back(std::move(person));

  enum Where { SLOT, LIST };
  struct Case {
    const char* line;
    bool waits;
    Where where;
    float x, y;
    int fixed;
    float depth;
    bool follows;
  } cases[] = {
      {"playeff Glow 7 100 Z_TOP MAPEFF LOOP 64 96", false, LIST, 64, 96, 1, 30000000.0f, false},
      {"playeff Glow 7 100 Z_BOTTOM CHAR LOOP 9 0", false, LIST, 320, 240, 1, -100, true},
      {"playeff Glow 7 100 Z_AUTO CHAR ONCE 9 0", true, SLOT, 320, 240, 0, 6, false},
      {"playeff Glow 7 100 Z_TOP MAPEFF ONCE 64 96", true, SLOT, 64, 96, 1, 30000000.0f, false},
      // Nobody has id 12: the effect is not waited for.
      {"playeff Glow 7 100 Z_TOP CHAR LOOP 12 0", false, SLOT, 0, 0, 1, 30000000.0f, false},
      // The words are exact: lower case is another word.
      {"playeff Glow 7 100 z_top MAPEFF loop 64 96", true, SLOT, 64, 96, 0, 0, false},
  };
  for (const Case& c : cases) {
    map_->Content.MapEffects.clear();
    map_->Content.ScriptEffect.reset();
    Script("Start.SCP", std::string(c.line) + "\r\nend\r\n");
    InitStartScript(*map_);
    Frame();
    EXPECT_EQ(Run().State, c.waits ? SCRIPT_EFFECT : SCRIPT_RUNNING) << c.line;
    EFFECT_ANM* e = c.where == SLOT                    ? map_->Content.ScriptEffect.get()
                    : map_->Content.MapEffects.empty() ? nullptr
                                                       : map_->Content.MapEffects.back().Anm.get();
    ASSERT_NE(e, nullptr) << c.line;
    EXPECT_EQ(c.where == LIST, map_->Content.MapEffects.size() == 1u) << c.line;
    EXPECT_EQ(e->PosX, c.x) << c.line;
    EXPECT_EQ(e->PosY, c.y) << c.line;
    EXPECT_EQ(e->FixedDepth, c.fixed) << c.line;
    EXPECT_EQ(e->Depth, c.depth) << c.line;
    EXPECT_EQ(e->Owner, c.follows ? p : nullptr) << c.line;
    EXPECT_EQ(e->Follow, c.follows ? 1 : 0) << c.line;
    EXPECT_EQ(e->Obj.DrawMode, 1) << c.line;
    EXPECT_EQ(e->Obj.Reserved2, 7) << c.line;
    EXPECT_EQ(e->FrameInterval, 100u) << c.line;
    EXPECT_EQ(e->ActionCode, 3) << c.line;
  }

  // How long the run waits: one pass through the frames (the file's action loops), however
  // the effect is drawn; with no file, or no frames to wait through, not at all.
  struct Wait {
    const char* line;
    bool world_active;
    uint32_t min_ms, max_ms;
  } waits[] = {
      {"playeff Glow 0 100 Z_AUTO CHAR ONCE 9 0", true, 400, 520},
      {"playeff Glow 0 100 Z_AUTO MAPEFF ONCE 10 10", false, 400, 520},  // a frozen world
      {"playeff Glow 0 -5 Z_AUTO MAPEFF ONCE 10 10", true, 0, 120},
      {"playeff Missing 0 100 Z_AUTO CHAR ONCE 9 0", true, 0, 64},
      {"playeff Missing 0 100 Z_AUTO MAPEFF ONCE 0 0", false, 0, 64},
  };
  for (const Wait& w : waits) {
    Script("Start.SCP", std::string(w.line) + "\r\nsetmapci 3\r\nend\r\n");
    game.Mapci = 0;
    InitStartScript(*map_);
    Frame();
    ASSERT_EQ(Run().State, SCRIPT_EFFECT) << w.line;
    map_->WorldActive = w.world_active ? 1 : 0;
    const uint32_t start = GetTickCount();
    int frames = 0;
    while (Run().State == SCRIPT_EFFECT && frames < 100) {
      // The world's draw steps the effects while the world runs.
      if (map_->WorldActive && map_->Content.ScriptEffect) map_->Content.ScriptEffect->Update(0, 0);
      Frame(), ++frames;
    }
    const uint32_t waited = GetTickCount() - start;
    EXPECT_GE(waited, w.min_ms) << w.line;
    EXPECT_LE(waited, w.max_ms) << w.line;
    RunToEnd();
    EXPECT_EQ(game.Mapci, 3) << w.line;
  }
  // A map change lets the waited effect go, and with it the wait.
  Script("Start.SCP", "playeff Glow 0 100000 Z_AUTO CHAR ONCE 9 0\r\nsetmapci 4\r\nend\r\n");
  InitStartScript(*map_);
  Frame();
  ASSERT_EQ(Run().State, SCRIPT_EFFECT);
  map_->ClearMap();
  RunToEnd();
  EXPECT_EQ(game.Mapci, 4);
}

}  // namespace
