// The program as people and scripts run it: headless runs, screenshots, state files, and the
// errors of bad arguments and bad input files.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class Cli : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("meridian-cli-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    state_home_ = dir_ / "state";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs meridian with the arguments; returns its exit code, stderr in `err`.
  int Run(const std::string& args, std::string* err = nullptr) {
    const fs::path errfile = dir_ / "stderr.txt";
    // The game's log stays among the test's files, out of the user's own state folder. Under
    // the leak checker its list of suppressions would follow the game's own lines on stderr,
    // which the log rightly lacks.
    const std::string cmd = "XDG_STATE_HOME=" + state_home_.string() +
                            " LSAN_OPTIONS=\"$LSAN_OPTIONS:print_suppressions=0\" " +
                            std::string(MERIDIAN_BIN) + " " + args + " 2>" + errfile.string() +
                            " >/dev/null";
    const int status = std::system(cmd.c_str());
    if (err) {
      std::ifstream in(errfile);
      std::stringstream ss;
      ss << in.rdbuf();
      *err = ss.str();
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  fs::path dir_;
  fs::path state_home_;
};

TEST_F(Cli, HeadlessShotIsTheClearColourAndStateIsWritten) {
  const fs::path shot = dir_ / "out.png", state = dir_ / "state.json";
  // A root with the cursor as its only picture: the title has nothing to draw.
  fs::create_directories(dir_ / "bare" / "Data" / "Panel");
  fs::copy_file(fs::path(MERIDIAN_DEMO_ROOT) / "Data" / "Panel" / "Cursor.TGA",
                dir_ / "bare" / "Data" / "Panel" / "Cursor.TGA");
  ASSERT_EQ(
      Run("--headless --root " + (dir_ / "bare").string() +
          " --start title --frames 3 --shot 2:" + shot.string() + " --state " + state.string()),
      0);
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
  std::ifstream in(state);
  std::stringstream ss;
  ss << in.rdbuf();
  for (const char* key : {"\"game_mode\"", "\"movie_step\"", "\"map\"", "\"map_mode\"",
                          "\"sub_state\"", "\"script_state\"", "\"world_active\"", "\"mapci\"",
                          "\"gold\"", "\"hero\"", "\"actors\"", "\"panel\"", "\"talk\""})
    EXPECT_NE(ss.str().find(key), std::string::npos) << key;
}

TEST_F(Cli, OpeningMoviesPlayAndAClickSkipsOne) {
  const fs::path input = dir_ / "input.txt", state = dir_ / "state.json", shot = dir_ / "m.png";
  // Frame 60 is two seconds into the first movie; the click at 70 skips to the second.
  std::ofstream(input) << "70 lup 5 5\n";
  ASSERT_EQ(Run("--headless --frames 80 --input " + input.string() + " --shot 60:" + shot.string() +
                " --state " + state.string()),
            0);
  std::ifstream in(state);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_NE(ss.str().find("\"game_mode\": 10000"), std::string::npos) << ss.str();
  EXPECT_NE(ss.str().find("\"movie_step\": 1"), std::string::npos) << ss.str();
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
    const char* game_mode;
  } cases[] = {{"title", "\"game_mode\": 1000"},
               {"editor", "\"map_mode\": 1"},
               {"new:1", "\"hero_index\": 1"}};
  for (const auto& c : cases) {
    const fs::path state = dir_ / "state.json";
    ASSERT_EQ(
        Run(std::string("--headless --frames 2 --start ") + c.start + " --state " + state.string()),
        0);
    std::ifstream in(state);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_NE(ss.str().find(c.game_mode), std::string::npos) << c.start << "\n" << ss.str();
  }
}

TEST_F(Cli, BadArgumentsAndInputExitWithTwo) {
  std::ofstream(dir_ / "bad.txt") << "0 move 1 2\n1 jump 3 4\n";
  struct Case {
    std::string args;
    const char* message;
  } cases[] = {
      {"--frames", "--frames needs a positive number"},
      {"--frames 0 --headless", "--frames needs a positive number"},
      {"--shot nonsense --headless", "--shot needs FRAME:FILE.png"},
      {"--start new:2", "--start takes"},
      {"--bogus", "unknown option \"--bogus\""},
      {"--headless --frames 2 --input " + (dir_ / "bad.txt").string(), "bad.txt:2: unknown event"},
      {"--headless --frames 2 --input " + (dir_ / "missing.txt").string(), "missing.txt"},
  };
  for (const auto& c : cases) {
    std::string err;
    EXPECT_EQ(Run(c.args, &err), 2) << c.args;
    EXPECT_NE(err.find(c.message), std::string::npos) << c.args << ": " << err;
  }
}

TEST_F(Cli, MissingRootIsAClearError) {
  std::string err;
  EXPECT_EQ(Run("--headless --frames 1 --root " + (dir_ / "nowhere").string(), &err), 1);
  EXPECT_NE(err.find("no game root"), std::string::npos) << err;
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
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
    std::ofstream(dir_ / "input.txt") << c.input;
    for (const char* flag : {"", " -v", " --verbose"}) {
      fs::remove(log);
      std::string err;
      ASSERT_EQ(Run(std::string("--headless --frames 120 --start map:") + c.start + " --input " +
                        (dir_ / "input.txt").string() + flag,
                    &err),
                0)
          << c.start << flag << "\n"
          << err;
      for (const char* line : c.lines)
        EXPECT_EQ(err.find(line) != std::string::npos, *flag != 0)
            << c.start << flag << ": " << line;
      EXPECT_EQ(ReadText(log), err) << c.start << flag;
    }
  }
}

TEST_F(Cli, ProblemLinesGoToTheLogWhichStaysSmall) {
  // A root with no sounds: each missing one is a problem line.
  fs::create_directories(dir_ / "bare" / "Data");
  const std::string run = "--headless --start title --frames 2 --root " + (dir_ / "bare").string();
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
    std::string err;
    ASSERT_EQ(Run(run, &err), 0) << c.name;
    EXPECT_NE(err.find("sound not loaded"), std::string::npos) << c.name << ": " << err;
    EXPECT_EQ(ReadText(log), (c.kept ? c.before : "") + err) << c.name;
  }
  // A state folder that cannot be made costs the log, said once, and the game runs on.
  fs::remove_all(state_home_);
  std::ofstream(state_home_) << "a file where the folder should be\n";
  std::string err;
  EXPECT_EQ(Run(run, &err), 0);
  EXPECT_EQ(
      err.rfind("meridian: no log file: \"" + log.string() + "\": cannot create its folder", 0), 0u)
      << err;
}

}  // namespace

// Clicks on the demo town, replayed headless: the hero walks round a house to a point behind
// it, stops at a house it was sent into, and follows the mouse while the button is held.
class Walk : public Cli {
 protected:
  struct Hero {
    double x = -1, y = -1, speed = 0;
    int sub_state = -1;
    std::string map;
  };
  Hero Play(const std::string& start, const std::string& input, int frames) {
    const fs::path in = dir_ / "input.txt", state = dir_ / "state.json";
    std::ofstream(in) << input;
    EXPECT_EQ(Run("--headless --start map:" + start + " --frames " + std::to_string(frames) +
                  " --input " + in.string() + " --state " + state.string()),
              0);
    std::ifstream f(state);
    std::stringstream ss;
    ss << f.rdbuf();
    const std::string j = ss.str();
    Hero h;
    auto number = [&](const std::string& key, size_t from) {
      const size_t at = j.find("\"" + key + "\": ", from);
      return at == std::string::npos ? -1.0 : std::atof(j.c_str() + at + key.size() + 4);
    };
    if (const size_t m = j.find("\"map\": \""); m != std::string::npos)
      h.map = j.substr(m + 8, j.find('"', m + 8) - (m + 8));
    const size_t hero = j.find("\"hero\": {");
    if (hero == std::string::npos) return h;
    h.x = number("x", hero);
    h.y = number("y", hero);
    h.speed = number("speed", hero);
    h.sub_state = static_cast<int>(number("sub_state", 0));
    return h;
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

// A new game writes the hero's save at once; leaving writes it again; continuing reads it.
TEST_F(Cli, NewGameSavesAndContinueReadsTheSave) {
  const fs::path root = dir_ / "root";
  fs::create_directories(root);
  fs::create_directory_symlink(fs::path(MERIDIAN_DEMO_ROOT) / "Data", root / "Data");
  const fs::path state = dir_ / "state.json", info = dir_ / "info.json";
  ASSERT_EQ(Run("--headless --root " + root.string() + " --start new:0 --frames 3 --state " +
                state.string()),
            0);
  ASSERT_TRUE(fs::exists(root / "Save" / "Panda.SAV"));
  EXPECT_EQ(fs::file_size(root / "Save" / "Panda.SAV"), 109392u);
  ASSERT_EQ(std::system((std::string(MERIDIAN_TOOL) + " save info " +
                         (root / "Save" / "Panda.SAV").string() + " > " + info.string())
                            .c_str()),
            0);
  std::stringstream ss;
  ss << std::ifstream(info).rdbuf();
  const std::string j = ss.str();
  EXPECT_NE(j.find("\"town\": {\"hero_index\": 0, \"map\": \"T01R01\", \"x\": 1344, \"y\": 1536}"),
            std::string::npos)
      << j;
  EXPECT_NE(j.find("\"level\": 1,"), std::string::npos);
  // Walk east a little and find 100 gold (Shift+G), quit, continue: the gold is kept and the
  // hero starts again where it last entered the town.
  const fs::path input = dir_ / "input.txt";
  std::ofstream(input) << "3 move 700 350\n3 ldown 700 350\n4 lup 700 350\n"
                       << "5 key 54 down\n6 key 34 down\n7 key 34 up\n8 key 54 up\n";
  ASSERT_EQ(Run("--headless --root " + root.string() + " --start continue:0 --frames 200 --input " +
                input.string() + " --state " + state.string()),
            0);
  ASSERT_EQ(Run("--headless --root " + root.string() + " --start continue:0 --frames 2 --state " +
                state.string()),
            0);
  std::stringstream s2;
  s2 << std::ifstream(state).rdbuf();
  EXPECT_NE(s2.str().find("\"hero\": {\"x\": 1344, \"y\": 1536"), std::string::npos) << s2.str();
  EXPECT_NE(s2.str().find("\"gold\": 100,"), std::string::npos) << s2.str();
}

// The opening script of a new game: the world stays off in the dark, then fades in and runs.
TEST_F(Cli, NewGameRunsTheStartScriptUntilTheWorldTurnsOn) {
  const fs::path root = dir_ / "root";
  fs::create_directories(root);
  fs::create_directory_symlink(fs::path(MERIDIAN_DEMO_ROOT) / "Data", root / "Data");
  fs::create_directory_symlink(fs::path(MERIDIAN_DEMO_ROOT) / "Script", root / "Script");
  const fs::path state = dir_ / "state.json", shot = dir_ / "dark.png";
  auto read = [&] {
    std::stringstream ss;
    ss << std::ifstream(state).rdbuf();
    return ss.str();
  };
  ASSERT_EQ(Run("--headless --root " + root.string() + " --start new:1 --frames 20 --shot 19:" +
                shot.string() + " --state " + state.string()),
            0);
  std::string j = read();
  EXPECT_NE(j.find("\"world_active\": 0"), std::string::npos) << j;
  EXPECT_NE(j.find("\"script_state\": 10"), std::string::npos) << j;  // waiting in its delay
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(shot.c_str(), &w, &h, &n, 4);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(px[4 * (300 * 800 + 400)], 0);  // black in the middle of the screen
  stbi_image_free(px);
  ASSERT_EQ(Run("--headless --root " + root.string() + " --start new:1 --frames 260 --state " +
                state.string()),
            0);
  j = read();
  EXPECT_NE(j.find("\"world_active\": 1"), std::string::npos) << j;
  EXPECT_NE(j.find("\"script_state\": 0"), std::string::npos) << j;
  EXPECT_NE(j.find("\"hero_index\": 1"), std::string::npos) << j;
}

// Talking to the people of the demo town, replayed headless: the hero starts a step south of a
// person, and a click on the person opens the talk window with that person's entry.
class Talk : public Cli {
 protected:
  std::string Play(const std::string& start, const std::string& input, int frames,
                   std::string* trace = nullptr) {
    const fs::path in = dir_ / "input.txt", state = dir_ / "state.json", tr = dir_ / "trace.txt";
    std::ofstream(in) << input;
    EXPECT_EQ(
        Run("--headless --seed 7 --start map:" + start + " --frames " + std::to_string(frames) +
            " --input " + in.string() + " --state " + state.string() + " --trace " + tr.string()),
        0);
    if (trace) *trace = Slurp(tr);
    return Slurp(state);
  }
  static std::string Slurp(const fs::path& p) {
    std::ifstream f(p);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  // The window's four lines as the state writes them: the entry in lines of 11 characters.
  static std::string Lines(const std::string& utf8_entry) {
    std::string out = "\"lines\": [";
    size_t at = 0;
    for (int line = 0; line < 4; ++line) {
      size_t end = at;
      for (int c = 0; c < 11 && end < utf8_entry.size(); ++c) {
        const auto lead = static_cast<unsigned char>(utf8_entry[end]);
        end += lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      }
      out += (line ? ", \"" : "\"") + utf8_entry.substr(at, end - at) + "\"";
      at = end;
    }
    return out + "]";
  }
  static int Number(const std::string& j, const std::string& key) {
    const size_t at = j.find("\"" + key + "\": ");
    return at == std::string::npos ? -999 : std::atoi(j.c_str() + at + key.size() + 4);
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
       "陳伯：年輕人，舊礦坑裡的怪物越來越多了，連東邊草原的牧人都不敢靠近了。你願意替我們村子去"
       "看看嗎？",
       1},
  };
  const std::string click = "5 move 400 215\n6 ldown 400 215\n7 lup 400 215\n";
  for (const Case& c : cases) {
    const std::string j = Play(c.start, click, 40);
    EXPECT_NE(j.find("\"speaker\": \"" + std::string(c.speaker) + "\""), std::string::npos)
        << c.start;
    EXPECT_NE(j.find(Lines(c.entry)), std::string::npos) << c.start << "\n" << j;
    EXPECT_EQ(Number(j, "script_state"), 3) << c.start;
    EXPECT_EQ(Number(j, "talk"), 1) << c.start;
    // The next click goes on: the entry's rest, or the section's next line.
    const std::string after = Play(c.start, click + "45 ldown 400 300\n46 lup 400 300\n", 50);
    EXPECT_EQ(Number(after, "talk"), c.next_mode) << c.start;
    EXPECT_EQ(Number(after, "script_state"), 3) << c.start;
  }
}

TEST_F(Talk, TheEldersChoiceSetsTheQuestAndTheWatchWaitsForTheTalk) {
  // Talk (in two parts), then the choice (option 1 on the window's first line), the answer, and the
  // watched counter's section after the elder's section has run whole.
  const std::string input =
      "5 move 400 190\n6 ldown 400 190\n7 lup 400 190\n45 ldown 400 300\n46 lup 400 300\n"
      "60 ldown 400 300\n61 lup 400 300\n75 move 350 37\n85 ldown 350 37\n86 lup 350 37\n"
      "115 ldown 400 300\n116 lup 400 300\n145 ldown 400 300\n146 lup 400 300\n";
  const std::string choice = Play("T01R01:1264:980", input, 84);
  EXPECT_NE(choice.find("\"options\": [\"好，我去看看。\", \"我還沒準備好。\"]"),
            std::string::npos);
  EXPECT_EQ(Number(choice, "hovered"), 1);
  std::string trace;
  const std::string end = Play("T01R01:1264:980", input, 175, &trace);
  EXPECT_EQ(Number(end, "mapci"), 1);
  EXPECT_EQ(Number(end, "choice"), 1);
  EXPECT_EQ(Number(end, "script_state"), 0);
  const size_t answer = trace.find("\"entry\": 11"), dead = trace.find("[DEAD 102]");
  ASSERT_NE(answer, std::string::npos) << trace;
  ASSERT_NE(dead, std::string::npos) << trace;
  EXPECT_LT(answer, dead);
  EXPECT_NE(trace.find("\"entry\": 40", dead), std::string::npos);
}
