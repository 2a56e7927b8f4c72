// The program as people and scripts run it: headless runs, screenshots, state files, and the
// errors of bad arguments and bad input files.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/DemoCopy.h"
#include "support/GameRun.h"

namespace fs = std::filesystem;
using test_support::Exited;
using test_support::GameRun;
using test_support::ReadText;
using test_support::RunResult;

namespace {

class Cli : public ::testing::Test {
 protected:
  // The game's log stays among the test's files, out of the user's own state folder.
  GameRun Game() const {
    return GameRun(MERIDIAN_BIN, dir_).Env("XDG_STATE_HOME", state_home_.string());
  }
  static std::string Joined(const std::vector<std::string>& args) {
    std::string out;
    for (const std::string& a : args) out += (out.empty() ? "" : " ") + a;
    return out;
  }
  test_support::DemoCopy demo_{"cli", MERIDIAN_DEMO_ROOT};
  const fs::path dir_ = demo_.Dir();
  const fs::path state_home_ = dir_ / "state";
};

TEST_F(Cli, HeadlessShotIsTheClearColourAndStateIsWritten) {
  const fs::path shot = dir_ / "out.png";
  // A root with the cursor as its only picture: the title has nothing to draw.
  fs::create_directories(dir_ / "bare" / "Data" / "Panel");
  fs::copy_file(fs::path(MERIDIAN_DEMO_ROOT) / "Data" / "Panel" / "Cursor.TGA",
                dir_ / "bare" / "Data" / "Panel" / "Cursor.TGA");
  const RunResult r =
      Game().Headless().Root(dir_ / "bare").Start("title").Frames(3).Shot(2, shot).State().Run();
  ASSERT_EQ(r.exit, Exited(0)) << r.err;
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(shot.c_str(), &w, &h, &n, 4);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  // The clear colour everywhere but under the cursor at the mouse's start, (0, 0).
  int cursor_pixels = 0, stray = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned char* p = px + 4 * (y * w + x);
      const bool clear = p[0] == 1 && p[1] == 0 && p[2] == 0 && p[3] == 255;
      const bool in_cell = x < 48 && y < 48;
      if (!clear) (in_cell ? cursor_pixels : stray)++;
    }
  EXPECT_EQ(stray, 0);
  EXPECT_GT(cursor_pixels, 50);
  stbi_image_free(px);
  for (const char* key : {"game_mode", "movie_step", "map", "map_mode", "sub_state", "script_state",
                          "world_active", "mapci", "gold", "hero", "actors", "panel", "talk"})
    EXPECT_NE(r.state.At(key), nullptr) << key << "\n" << r.state.Text();
}

TEST_F(Cli, OpeningMoviesPlayAndAClickSkipsOne) {
  const fs::path shot = dir_ / "m.png";
  // Frame 60 is two seconds into the first movie; the click at 70 skips to the second.
  const RunResult r =
      Game().Headless().Frames(80).Input("70 lup 5 5\n").Shot(60, shot).State().Run();
  ASSERT_EQ(r.exit, Exited(0)) << r.err;
  EXPECT_EQ(r.state.Number("game_mode"), 10000) << r.state.Text();
  EXPECT_EQ(r.state.Number("movie_step"), 1) << r.state.Text();
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(shot.c_str(), &w, &h, &n, 4);
  ASSERT_NE(px, nullptr);
  // The movie's picture, not the clear colour: a night sky with a golden title.
  int gold = 0;
  for (int i = 0; i < w * h; ++i)
    gold += px[4 * i] > 80 && px[4 * i + 1] > 60 && px[4 * i + 2] < 80;
  EXPECT_GT(gold, 500);
  stbi_image_free(px);
}

TEST_F(Cli, StartModesAreEntered) {
  struct Case {
    const char* start;
    const char* key;
    int value;
  } cases[] = {{"title", "game_mode", 1000}, {"editor", "map_mode", 1}, {"new:1", "hero_index", 1}};
  for (const auto& c : cases) {
    const RunResult r = Game().Headless().Frames(2).Start(c.start).State().Run();
    ASSERT_EQ(r.exit, Exited(0)) << c.start << "\n" << r.err;
    EXPECT_EQ(r.state.Number(c.key), c.value) << c.start << "\n" << r.state.Text();
  }
}

TEST_F(Cli, BadArgumentsAndInputExitWithTwo) {
  std::ofstream(dir_ / "bad.txt") << "0 move 1 2\n1 jump 3 4\n";
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--frames"}, "--frames needs a positive number"},
      {{"--frames", "0", "--headless"}, "--frames needs a positive number"},
      {{"--shot", "nonsense", "--headless"}, "--shot needs FRAME:FILE.png"},
      {{"--start", "new:2"}, "--start takes"},
      {{"--bogus"}, "unknown option \"--bogus\""},
      {{"--headless", "--frames", "2", "--input", (dir_ / "bad.txt").string()},
       "bad.txt:2: unknown event"},
      {{"--headless", "--frames", "2", "--input", (dir_ / "missing.txt").string()}, "missing.txt"},
  };
  for (const auto& c : cases) {
    const RunResult r = Game().Args(c.args).Run();
    EXPECT_EQ(r.exit, Exited(2)) << Joined(c.args);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << Joined(c.args) << ": " << r.err;
  }
}

TEST_F(Cli, MissingRootIsAClearError) {
  const RunResult r = Game().Headless().Frames(1).Root(dir_ / "nowhere").Run();
  EXPECT_EQ(r.exit, Exited(1));
  EXPECT_NE(r.err.find("no game root"), std::string::npos) << r.err;
}

TEST_F(Cli, VerboseAddsLookupsMapChangesAndSectionsToStderrAndTheLog) {
  const fs::path log = state_home_ / "meridian" / "meridian.log";
  struct Case {
    const char* start;
    const char* input;
    std::vector<const char*> lines;  // only with -v
  } cases[] = {
      // The east road's door: a map change, and the files it looks up.
      {"T01R01:2400:928",
       "3 move 790 360\n3 ldown 790 360\n4 lup 790 360\n",
       {"map: T01R01 at 2400,928\n", "map: T01R01 to T01R02 at 96,736\n",
        "files: Data\\Map\\T01R02.Map is /"}},
      // A talk: the person's script section.
      {"T01R01:1520:756",
       "5 move 400 215\n6 ldown 400 215\n7 lup 400 215\n",
       {"script: Script\\T01_MAN.SCP [MAN 101 000]\n"}},
  };
  for (const Case& c : cases) {
    for (const std::vector<std::string>& flag :
         {std::vector<std::string>{}, std::vector<std::string>{"-v"},
          std::vector<std::string>{"--verbose"}}) {
      fs::remove(log);
      const RunResult r = Game()
                              .Headless()
                              .Frames(120)
                              .Start(std::string("map:") + c.start)
                              .Input(c.input)
                              .Args(flag)
                              .Run();
      ASSERT_EQ(r.exit, Exited(0)) << c.start << " " << Joined(flag) << "\n" << r.err;
      for (const char* line : c.lines)
        EXPECT_EQ(r.err.find(line) != std::string::npos, !flag.empty())
            << c.start << " " << Joined(flag) << ": " << line;
      EXPECT_EQ(ReadText(log), r.err) << c.start << " " << Joined(flag);
    }
  }
}

TEST_F(Cli, ProblemLinesGoToTheLogWhichStaysSmall) {
  // A root with no sounds: each missing one is a problem line.
  fs::create_directories(dir_ / "bare" / "Data");
  const GameRun run = Game().Headless().Start("title").Frames(2).Root(dir_ / "bare");
  const fs::path log = state_home_ / "meridian" / "meridian.log";
  struct Case {
    const char* name;
    std::string before;  // the log's text before the run
    bool kept;           // whether it is still at the start of the log after the run
  } cases[] = {
      {"no log yet", "", true},
      {"a small log is added to", "an earlier run's line\n", true},
      {"a log past 1 MB is emptied first", std::string((1 << 20) + 1, 'x'), false},
  };
  for (const Case& c : cases) {
    fs::remove_all(state_home_);
    if (!c.before.empty()) {
      fs::create_directories(log.parent_path());
      std::ofstream(log) << c.before;
    }
    const RunResult r = run.Run();
    ASSERT_EQ(r.exit, Exited(0)) << c.name << "\n" << r.err;
    EXPECT_NE(r.err.find("sound not loaded"), std::string::npos) << c.name << ": " << r.err;
    EXPECT_EQ(ReadText(log), (c.kept ? c.before : "") + r.err) << c.name;
  }
  // A state folder that cannot be made costs the log, said once, and the game runs on.
  fs::remove_all(state_home_);
  std::ofstream(state_home_) << "a file where the folder should be\n";
  const RunResult r = run.Run();
  EXPECT_EQ(r.exit, Exited(0));
  EXPECT_EQ(
      r.err.rfind("meridian: no log file: \"" + log.string() + "\": cannot create its folder", 0),
      0u)
      << r.err;
}

}  // namespace

// Clicks on the demo town, replayed headless: the hero walks round a house to a point behind
// it, stops at a house it was sent into, and follows the mouse while the button is held.
class Walk : public Cli {
 protected:
  struct Hero {
    double x = -1, y = -1, speed = 0;
    double sub_state = -1;
    std::string map;
  };
  Hero Play(const std::string& start, const std::string& input, int frames) {
    const RunResult r =
        Game().Headless().Start("map:" + start).Frames(frames).Input(input).State().Run();
    EXPECT_EQ(r.exit, Exited(0)) << r.err;
    return {r.state.Number("hero.x"), r.state.Number("hero.y"), r.state.Number("hero.speed"),
            r.state.Number("sub_state"), r.state.String("map")};
  }
};

TEST_F(Walk, RoundAHouseToThePointClicked) {
  // The thatched house's footprint is x 704–927, y 1216–1343; the hero starts at its door and
  // is sent to (816, 1168), behind it (the camera is at (416, 1070)).
  const std::string click = "5 move 400 110\n5 ldown 400 110\n6 lup 400 110\n";
  const Hero midway = Play("T01R01:816:1420", click, 90);
  EXPECT_LT(midway.x, 704) << "goes round the house's west end";
  EXPECT_EQ(midway.sub_state, 1001);
  const Hero there = Play("T01R01:816:1420", click, 200);
  EXPECT_EQ(there.x, 816);
  EXPECT_EQ(there.y, 1168);
  EXPECT_EQ(there.sub_state, 0);
}

TEST_F(Walk, TheEastRoadLeadsToTheMeadows) {
  // The door cells at the east end of the town's road, set by the town's map script.
  const Hero h = Play("T01R01:2400:928", "3 move 790 360\n3 ldown 790 360\n4 lup 790 360\n", 120);
  EXPECT_EQ(h.map, "T01R02");
  EXPECT_EQ(h.x, 96);
  EXPECT_EQ(h.y, 736);
  EXPECT_EQ(h.sub_state, 0);
}

TEST_F(Walk, AClickIntoAHouseStopsAtItsWall) {
  const Hero h = Play("T01R01:816:1420", "5 move 400 210\n5 ldown 400 210\n6 lup 400 210\n", 120);
  EXPECT_EQ(h.sub_state, 0);
  EXPECT_GE(h.y, 1344);  // in front of the house, not inside it
  EXPECT_LT(h.y, 1420);
}

TEST_F(Walk, TheHeroFollowsTheHeldButtonAndWalksAfterW) {
  // W first: walking speed. Then the button held and dragged to the right before release.
  std::string input = "3 key 17 down\n4 key 17 up\n5 move 500 350\n5 ldown 500 350\n";
  for (int f = 10; f <= 60; f += 5)
    input += std::to_string(f) + " move " + std::to_string(500 + (f - 10) * 4) + " 350\n";
  input += "70 lup 700 350\n";
  const Hero h = Play("T01R01:1344:1536", input, 400);
  EXPECT_DOUBLE_EQ(h.speed, 0.1);
  EXPECT_GT(h.x, 1344 + 250);  // it kept following the mouse to the right
  EXPECT_EQ(h.sub_state, 0);
}

// A window start on a machine without sound: ALSA's failed probes stay off stderr (it would
// print a line for each before SDL falls back to silence), and the game says in one line of its
// own that it plays silently. ALSA is given an empty configuration, which no card can satisfy,
// and the sound servers an address where none listens, so any machine is such a machine.
TEST_F(Cli, AWindowStartWithoutSoundSaysSoInOneLineOfItsOwn) {
  const fs::path no_cards = dir_ / "no-cards.conf";
  std::ofstream(no_cards).close();
  const RunResult r = Game()
                          .Env("SDL_VIDEODRIVER", "dummy")
                          .Env("XDG_RUNTIME_DIR", dir_.string())
                          .Env("XDG_CONFIG_HOME", (dir_ / "config").string())
                          .Env("ALSA_CONFIG_PATH", no_cards.string())
                          .Env("PULSE_SERVER", "unix:" + (dir_ / "no-pulse").string())
                          .Env("PIPEWIRE_REMOTE", (dir_ / "no-pipewire").string())
                          .Arg("--window")
                          .Root(demo_.Root())
                          .Start("title")
                          .Frames(5)
                          .Run();
  ASSERT_EQ(r.exit, Exited(0)) << r.err;
  EXPECT_EQ(r.err.find("ALSA lib"), std::string::npos) << r.err;
  size_t lines = 0, silent = 0;
  for (size_t at = 0; at < r.err.size();) {
    const size_t end = std::min(r.err.find('\n', at), r.err.size());
    const std::string line = r.err.substr(at, end - at);
    ++lines;
    if (line.rfind("meridian: no sound", 0) == 0) ++silent;
    at = end + 1;
  }
  EXPECT_EQ(silent, 1u) << r.err;
  EXPECT_EQ(lines, silent) << "nothing but the game's line: " << r.err;
}

// A new game writes the hero's save at once; leaving writes it again; continuing reads it.
TEST_F(Cli, NewGameSavesAndContinueReadsTheSave) {
  // The demo's data without its scripts: no opening script holds the world still, so the hero
  // walks from the first frames.
  const fs::path root = demo_.Root();
  fs::remove(root / "Script");
  ASSERT_EQ(Game().Headless().Root(root).Start("new:0").Frames(3).Run().exit, Exited(0));
  ASSERT_TRUE(fs::exists(root / "Save" / "Panda.SAV"));
  EXPECT_EQ(fs::file_size(root / "Save" / "Panda.SAV"), 109392u);
  const RunResult info = GameRun(MERIDIAN_TOOL, dir_)
                             .Args({"save", "info", (root / "Save" / "Panda.SAV").string()})
                             .KeepStdout()
                             .Run();
  ASSERT_EQ(info.exit, Exited(0)) << info.err;
  const std::string& j = info.out;
  EXPECT_NE(j.find("\"town\": {\"hero_index\": 0, \"map\": \"T01R01\", \"x\": 1344, \"y\": 1536}"),
            std::string::npos)
      << j;
  EXPECT_NE(j.find("\"level\": 1,"), std::string::npos);
  // Walk east a little and find 100 gold (Shift+G), quit, continue: the gold is kept and the
  // hero starts again where it last entered the town.
  ASSERT_EQ(Game()
                .Headless()
                .Root(root)
                .Start("continue:0")
                .Frames(200)
                .Input("3 move 700 350\n3 ldown 700 350\n4 lup 700 350\n"
                       "5 key 54 down\n6 key 34 down\n7 key 34 up\n8 key 54 up\n")
                .Run()
                .exit,
            Exited(0));
  const RunResult r = Game().Headless().Root(root).Start("continue:0").Frames(2).State().Run();
  ASSERT_EQ(r.exit, Exited(0)) << r.err;
  EXPECT_EQ(r.state.Number("hero.x"), 1344) << r.state.Text();
  EXPECT_EQ(r.state.Number("hero.y"), 1536) << r.state.Text();
  EXPECT_EQ(r.state.Number("gold"), 100) << r.state.Text();
}

// The opening script of a new game: the world stays off in the dark, then fades in and runs.
TEST_F(Cli, NewGameRunsTheStartScriptUntilTheWorldTurnsOn) {
  const fs::path shot = dir_ / "dark.png";
  const GameRun game = Game().Headless().Root(demo_.Root()).Start("new:1");
  RunResult r = GameRun(game).Frames(20).Shot(19, shot).State().Run();
  ASSERT_EQ(r.exit, Exited(0)) << r.err;
  EXPECT_EQ(r.state.Number("world_active"), 0) << r.state.Text();
  EXPECT_EQ(r.state.Number("script_state"), 10) << r.state.Text();  // waiting in its delay
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(shot.c_str(), &w, &h, &n, 4);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(px[4 * (300 * 800 + 400)], 0);  // black in the middle of the screen
  stbi_image_free(px);
  r = GameRun(game).Frames(260).State().Run();
  ASSERT_EQ(r.exit, Exited(0)) << r.err;
  EXPECT_EQ(r.state.Number("world_active"), 1) << r.state.Text();
  EXPECT_EQ(r.state.Number("script_state"), 0) << r.state.Text();
  EXPECT_EQ(r.state.Number("hero_index"), 1) << r.state.Text();
}

// Talking to the people of the demo town, replayed headless: the hero starts a step south of a
// person, and a click on the person opens the talk window with that person's entry.
class Talk : public Cli {
 protected:
  RunResult Play(const std::string& start, const std::string& input, int frames) {
    RunResult r = Game()
                      .Headless()
                      .Seed(7)
                      .Start("map:" + start)
                      .Frames(frames)
                      .Input(input)
                      .State()
                      .Trace()
                      .Run();
    EXPECT_EQ(r.exit, Exited(0)) << r.err;
    return r;
  }
  // The window's four lines: the entry in lines of 11 characters.
  static std::vector<std::string> Lines(const std::string& utf8_entry) {
    std::vector<std::string> out;
    size_t at = 0;
    for (int line = 0; line < 4; ++line) {
      size_t end = at;
      for (int c = 0; c < 11 && end < utf8_entry.size(); ++c) {
        const auto lead = static_cast<unsigned char>(utf8_entry[end]);
        end += lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      }
      out.push_back(utf8_entry.substr(at, end - at));
      at = end;
    }
    return out;
  }
};

TEST_F(Talk, EachTownPersonInReachSaysTheirEntry) {
  // Entries as the demo's talk file holds them; the people stand where the town's file puts
  // them, so the hero's start puts each at (400, 250) of the screen.
  struct Case {
    const char* start;
    const char* speaker;
    const char* entry;
    int next_mode;  // the window after the click: the rest, the next talk, or a letter
  } cases[] = {
      {"T01R01:1520:756", "雜貨商 阿福", "阿福：歡迎光臨！藥水、卷軸都有賣喔。", 1},
      {"T01R01:880:1108", "村民 小梅", "小梅：嘿，你就是新來的旅人吧？我是小梅，哥哥剛寄信回來呢！",
       100},
      {"T01R01:1264:980", "村長 陳伯",
       "陳伯：年輕人，舊礦坑裡的怪物越來越多，東邊草原的牧人都不敢靠近了。你願意替村子去看看嗎？",
       1},
  };
  const std::string click = "5 move 400 215\n6 ldown 400 215\n7 lup 400 215\n";
  for (const Case& c : cases) {
    const RunResult r = Play(c.start, click, 40);
    EXPECT_EQ(r.state.String("talk_window.speaker"), c.speaker) << c.start;
    EXPECT_EQ(r.state.Strings("talk_window.lines"), Lines(c.entry)) << c.start << "\n"
                                                                    << r.state.Text();
    EXPECT_EQ(r.state.Number("script_state"), 3) << c.start;
    EXPECT_EQ(r.state.Number("talk"), 1) << c.start;
    // The next click goes on: the entry's rest, or the section's next line.
    const RunResult after = Play(c.start, click + "45 ldown 400 300\n46 lup 400 300\n", 50);
    EXPECT_EQ(after.state.Number("talk"), c.next_mode) << c.start;
    EXPECT_EQ(after.state.Number("script_state"), 3) << c.start;
  }
}

TEST_F(Talk, TheEldersChoiceSetsTheQuestAndTheWatchWaitsForTheTalk) {
  // Talk (in two parts), then the choice (option 1 on the window's first line), the answer, and the
  // watched counter's section after the elder's section has run whole.
  const std::string input =
      "5 move 400 190\n6 ldown 400 190\n7 lup 400 190\n45 ldown 400 300\n46 lup 400 300\n"
      "60 ldown 400 300\n61 lup 400 300\n75 move 350 37\n85 ldown 350 37\n86 lup 350 37\n"
      "115 ldown 400 300\n116 lup 400 300\n145 ldown 400 300\n146 lup 400 300\n";
  const RunResult choice = Play("T01R01:1264:980", input, 84);
  EXPECT_EQ(choice.state.Strings("talk_window.options"),
            (std::vector<std::string>{"好，我去看看。", "我還沒準備好。"}));
  EXPECT_EQ(choice.state.Number("talk_window.hovered"), 1);
  const RunResult end = Play("T01R01:1264:980", input, 175);
  EXPECT_EQ(end.state.Number("mapci"), 1);
  EXPECT_EQ(end.state.Number("talk_window.choice"), 1);
  EXPECT_EQ(end.state.Number("script_state"), 0);
  const auto& trace = end.trace;
  const size_t answer = trace.Find("\"entry\": 11"), dead = trace.Find("[DEAD 102]");
  ASSERT_NE(answer, std::string::npos) << trace.Text();
  ASSERT_NE(dead, std::string::npos) << trace.Text();
  EXPECT_LT(answer, dead);
  EXPECT_NE(trace.Find("\"entry\": 40", dead), std::string::npos);
}

// The pad's lines, replayed headless: the left stick walks the hero in its direction, the
// action button talks to the person in front, Start and B open and close the options.
class PadPlay : public Cli {
 protected:
  RunResult Play(const std::string& start, const std::string& input, int frames) {
    const RunResult r =
        Game().Headless().Start("map:" + start).Frames(frames).Input(input).State().Run();
    EXPECT_EQ(r.exit, Exited(0)) << r.err;
    return r;
  }
};

TEST_F(PadPlay, TheLeftStickWalksTheHeroItsWayAndLettingGoStops) {
  // Along the town's open road to the right, the stick held for a second.
  const RunResult r = Play("T01R01:1344:1536", "5 axis LEFTX 32767\n65 axis LEFTX 0\n", 120);
  EXPECT_GT(r.state.Number("hero.x"), 1344 + 100) << r.state.Text();
  EXPECT_NEAR(r.state.Number("hero.y"), 1536, 32);
  EXPECT_EQ(r.state.Number("hero.dir"), 2);  // facing right
  EXPECT_EQ(r.state.Number("sub_state"), 0);
  // Let go, the hero stands where it is: no further on than a walk of the same length.
  const RunResult longer = Play("T01R01:1344:1536", "5 axis LEFTX 32767\n65 axis LEFTX 0\n", 200);
  EXPECT_EQ(longer.state.Number("hero.x"), r.state.Number("hero.x"));
}

TEST_F(PadPlay, TheActionButtonTalksToThePersonInFront) {
  // Xiaomei stands just above the hero's start; a short push up turns the hero to her.
  const std::string face_up = "5 axis LEFTY -32767\n8 axis LEFTY 0\n";
  const RunResult before = Play("T01R01:880:1108", face_up, 20);
  EXPECT_EQ(before.state.String("pad_target.kind"), "person") << before.state.Text();
  const RunResult r = Play("T01R01:880:1108", face_up + "20 pad A down\n21 pad A up\n", 40);
  EXPECT_EQ(r.state.String("talk_window.speaker"), "村民 小梅") << r.state.Text();
  EXPECT_EQ(r.state.Number("script_state"), 3);
}

TEST_F(PadPlay, StartOpensTheOptionsAndBClosesThem) {
  const std::string start = "5 pad START down\n6 pad START up\n";
  EXPECT_EQ(Play("T01R01:1344:1536", start, 20).state.Number("panel"), 5);
  EXPECT_EQ(
      Play("T01R01:1344:1536", start + "10 pad B down\n11 pad B up\n", 20).state.Number("panel"),
      -1);
}
