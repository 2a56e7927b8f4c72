// The game and meridian-tool over a demo root with one thing damaged: each run ends normally,
// and says in one line which file is wrong and how, and check and the game agree on it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "map/MapFile.h"
#include "support/DemoCopy.h"
#include "support/GameRun.h"

namespace fs = std::filesystem;
using test_support::Exited;
using test_support::GameRun;
using test_support::ReadText;
using test_support::RunResult;

namespace {

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A file of the demo replaced by the test's own copy, cut to `size` bytes.
void CutCopy(const fs::path& demo_file, const fs::path& own, size_t size) {
  WriteBytes(own, ReadText(demo_file).substr(0, size));
}

std::string Scrambled(std::string text) {
  for (char& c : text) c = static_cast<char>(~static_cast<unsigned char>(c));
  return text;
}

// How many lines of `text` hold `piece`.
size_t LinesWith(const std::string& text, const std::string& piece) {
  size_t n = 0, at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    if (text.substr(at, end - at).find(piece) != std::string::npos) ++n;
    at = end + 1;
  }
  return n;
}

// Whether one line of `text` holds both pieces.
bool HasLineWith(const std::string& text, const std::string& a, const std::string& b) {
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) return true;
    at = end + 1;
  }
  return false;
}

// The game played headless over `demo`, its log kept in the copy's own folder.
GameRun HeadlessOver(const test_support::DemoCopy& demo) {
  return GameRun(MERIDIAN_BIN, demo.Dir())
      .Env("XDG_STATE_HOME", (demo.Dir() / "state").string())
      .Headless()
      .Root(demo.Root());
}

class DamagedFiles : public ::testing::Test {
 protected:
  GameRun Tool() const { return GameRun(MERIDIAN_TOOL, dir_).KeepStdout(); }
  // A new game played a few frames: the tables, the town's map and its scripts are read.
  RunResult NewGame() const { return HeadlessOver(demo_).Start("new:0").Frames(5).State().Run(); }
  test_support::DemoCopy demo_{"damaged", MERIDIAN_DEMO_ROOT};
  const fs::path dir_ = demo_.Dir();
  const fs::path demo_data_ = fs::path(MERIDIAN_DEMO_ROOT) / "Data";
};

// A folder or a named pipe where the game expects a file: refused in one line, taken as missing,
// and neither a crash nor a wait for a writer that never comes.
TEST_F(DamagedFiles, APathThatIsNoFileIsRefusedAndTakenAsMissing) {
  const auto Pipe = [](std::string folder, std::string file) {
    return [folder, file](test_support::DemoCopy& d) {
      if (folder != "Data") d.OwnFolder("Data");
      d.OwnFolder(folder, {file});
      ASSERT_EQ(::mkfifo((d.Root() / folder / file).c_str(), 0600), 0);
    };
  };
  const struct {
    const char* what;
    std::function<void(test_support::DemoCopy&)> make;
    const char* named;
    const char* start = "title";
  } cases[] = {
      {"save game as a folder",
       [](test_support::DemoCopy& d) {
         // A hero with its record, so that the title looks at the save to offer a continue.
         fs::create_directories(d.Root() / "Save" / "Panda.SAV");
         WriteBytes(d.Root() / "Save" / "CharInfo01.dat", std::string(100, '\0'));
       },
       "Panda.SAV"},
      {"item table as a folder",
       [](test_support::DemoCopy& d) {
         d.OwnFolder("Data", {"Item.Dat"});
         fs::create_directory(d.Root() / "Data" / "Item.Dat");
       },
       "Item.Dat"},
      {"item table as a named pipe",
       [](test_support::DemoCopy& d) {
         d.OwnFolder("Data", {"Item.Dat"});
         ASSERT_EQ(::mkfifo((d.Root() / "Data" / "Item.Dat").c_str(), 0600), 0);
       },
       "Item.Dat"},
      // Files read in pieces while the game runs.
      {"message texts as a named pipe", Pipe("Data", "Message.dat"), "Message.dat"},
      {"hero's animations as a named pipe", Pipe("Data/Anm", "Char001.Anm"), "Char001.Anm",
       "new:0"},
      {"town's floor as a named pipe", Pipe("Data/Map", "T01R01.MT16"), "T01R01.MT16", "new:0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::DemoCopy demo("damaged-path", MERIDIAN_DEMO_ROOT);
    c.make(demo);
    const RunResult r = HeadlessOver(demo).Start(c.start).Frames(5).Run();
    EXPECT_EQ(r.exit, Exited(0)) << r.err;
    EXPECT_EQ(LinesWith(r.err, "not a regular file"), 1u) << r.err;
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
  }
}

// A table missing, empty or ending in a partial row: one line each naming the file and what is
// wrong, and check fails the same files.
TEST_F(DamagedFiles, TablesMissingEmptyOrCutShortAreNamed) {
  const fs::path data = demo_.OwnFolder("Data", {"Monster.Dat", "Item.Dat", "NAME_ID.dat"});
  WriteBytes(data / "Item.Dat", "");
  CutCopy(demo_data_ / "NAME_ID.dat", data / "NAME_ID.dat", 76 * 3 + 10);
  const RunResult r = NewGame();
  ASSERT_EQ(r.exit, Exited(0)) << r.err;
  const struct {
    const char* file;
    const char* problem;
  } cases[] = {{"Data\\Monster.Dat", "is missing"},
               {"Data\\Item.Dat", "holds no rows"},
               {"Data\\NAME_ID.dat", "the last 10 bytes are a row cut short"}};
  for (const auto& c : cases) {
    EXPECT_EQ(LinesWith(r.err, c.file), 1u) << r.err;
    EXPECT_TRUE(HasLineWith(r.err, c.file, c.problem)) << r.err;
    if (std::string(c.problem) == "is missing") continue;
    const std::string name = fs::path(c.file).filename().string().substr(5);
    const RunResult check = Tool().Args({"check", (data / name).string()}).Run();
    EXPECT_EQ(check.exit, Exited(1)) << name << ": " << check.out;
    EXPECT_NE(check.err.find(c.problem), std::string::npos) << name << ": " << check.err;
  }
  // The whole tables of the demo still pass.
  EXPECT_EQ(Tool().Args({"check", (demo_data_ / "Monster.Dat").string()}).Run().exit, Exited(0));
}

// The town's map script empty or cut short: the game says so when the town is entered, and
// check fails the file instead of passing a script of 0 lines.
TEST_F(DamagedFiles, AnEmptyOrCutShortMapScriptIsNamed) {
  const std::string whole =
      Scrambled(ReadText(fs::path(MERIDIAN_DEMO_ROOT) / "Script" / "T01_MAP.SCP"));
  ASSERT_GT(whole.size(), 40u);
  // Cut after the first line of the first section, at a line break, and in the middle of a line.
  const size_t first_break = whole.find('\n', whole.find('[')) + 1;
  const size_t second_break = whole.find('\n', first_break) + 1;
  const struct {
    const char* what;
    std::string text;
    const char* problem;
  } cases[] = {{"empty", "", "holds no lines"},
               {"blank lines only", "\r\n\r\n", "holds no lines"},
               {"cut at a line break", whole.substr(0, second_break), "has no end line"},
               {"cut inside a line", whole.substr(0, second_break + 3), "in the middle of a line"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::DemoCopy demo("damaged-script", MERIDIAN_DEMO_ROOT);
    const fs::path script = demo.OwnScripts({"T01_MAP.SCP"}) / "T01_MAP.SCP";
    WriteBytes(script, Scrambled(c.text));
    const RunResult r = HeadlessOver(demo).Start("new:0").Frames(5).Run();
    EXPECT_EQ(r.exit, Exited(0)) << r.err;
    EXPECT_TRUE(HasLineWith(r.err, "T01_MAP.SCP", c.problem)) << r.err;
    const RunResult check =
        Tool().Args({"check", script.string(), "--root", demo.Root().string()}).Run();
    EXPECT_EQ(check.exit, Exited(1)) << check.out;
    EXPECT_NE(check.err.find(c.problem), std::string::npos) << check.err;
  }
}

// Names in a map that would leave the root: each refusal is said, and a refused texture is not
// called missing.
TEST_F(DamagedFiles, RefusedNamesInAMapAreSaid) {
  const fs::path demo_map = demo_data_ / "Map";
  const std::string town = ReadText(demo_map / "T01R01.Map");
  std::string error;
  auto map = ParseMapFile(std::vector<uint8_t>(town.begin(), town.end()), &error);
  ASSERT_TRUE(map) << error;
  ASSERT_FALSE(map->Textures.empty());
  const std::string people = ReadText(demo_map / "T01R01.NPC");
  auto npcs = ParseNpcFile(std::vector<uint8_t>(people.begin(), people.end()), &error);
  ASSERT_TRUE(npcs && !npcs->empty()) << error;

  const struct {
    const char* what;
    std::function<void(MapFileData&, std::vector<NpcRec>&)> damage;
    const char* line;
  } cases[] = {
      {"texture",
       [](MapFileData& m, std::vector<NpcRec>&) {
         std::snprintf(m.Textures[0].Name, sizeof m.Textures[0].Name, "..\\..\\x");
       },
       "texture \"..\\..\\x\" refused"},
      {"figure",
       [](MapFileData&, std::vector<NpcRec>& p) {
         std::snprintf(p[0].Name, sizeof p[0].Name, "..\\y");
       },
       "figure \"..\\y\" refused"},
      {"header",
       [](MapFileData& m, std::vector<NpcRec>&) {
         std::snprintf(m.Header.MapName, sizeof m.Header.MapName, "..\\T01R01");
       },
       "header names the map \"..\\T01R01\", refused"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::DemoCopy demo("damaged-names", MERIDIAN_DEMO_ROOT);
    demo.OwnFolder("Data");
    const fs::path own_map = demo.OwnFolder("Data/Map", {"T01R01.Map", "T01R01.NPC"});
    MapFileData m = *map;
    std::vector<NpcRec> p = *npcs;
    c.damage(m, p);
    const auto map_bytes = BuildMapFile(m);
    const auto npc_bytes = BuildNpcFile(p);
    WriteBytes(own_map / "T01R01.Map", std::string(map_bytes.begin(), map_bytes.end()));
    WriteBytes(own_map / "T01R01.NPC", std::string(npc_bytes.begin(), npc_bytes.end()));
    const RunResult r = HeadlessOver(demo).Start("new:0").Frames(5).Run();
    EXPECT_EQ(r.exit, Exited(0)) << r.err;
    EXPECT_GE(LinesWith(r.err, c.line), 1u) << r.err;
    EXPECT_EQ(LinesWith(r.err, "..\\..\\x.T16 not found"), 0u) << r.err;
  }
}

// A file the game reads with a complaint is one check fails, and the other way round: both
// take the one verdict of its kind.
TEST_F(DamagedFiles, CheckAndTheGameAgreeOnDamagedFiles) {
  const auto half = [](std::string b) { return b.substr(0, b.size() / 2); };
  const struct {
    const char* folder;
    const char* file;
    std::function<std::string(std::string)> damage;
    const char* problem;  // in the game's line and in check's
  } cases[] = {
      {"Data", "Message.idx", [](std::string) { return std::string(); }, "holds no entries"},
      {"Data", "Message.idx", half, "it is cut short"},
      {"Data", "CharPoint.dat",
       [](std::string b) {
         // Hero 1's first group: a point worth more than any the game gives.
         const int32_t worth = 999'999;
         std::memcpy(b.data() + 4, &worth, sizeof worth);
         return b;
       },
       "point group 0's worth of a point 999999 is outside"},
      {"Data/Panel", "SItem.tga", half, "RLE TGA pixel data ends early"},
      {"Data/Anm", "Char001.Anm", [](std::string b) { return b.substr(0, b.size() * 3 / 5); },
       "block"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.problem);
    test_support::DemoCopy demo("damaged-agree", MERIDIAN_DEMO_ROOT);
    const std::string folder = c.folder;
    if (folder != "Data") demo.OwnFolder("Data");
    const fs::path own = demo.OwnFolder(folder, {c.file});
    WriteBytes(own / c.file, c.damage(ReadText(fs::path(MERIDIAN_DEMO_ROOT) / folder / c.file)));
    const RunResult r = HeadlessOver(demo).Start("new:0").Frames(5).Run();
    EXPECT_EQ(r.exit, Exited(0)) << r.err;
    EXPECT_TRUE(HasLineWith(r.err, c.file, c.problem)) << r.err;
    const RunResult check = Tool().Args({"check", (own / c.file).string()}).Run();
    EXPECT_EQ(check.exit, Exited(1)) << check.out;
    EXPECT_NE(check.err.find(c.problem), std::string::npos) << check.err;
    // The demo's own file passes.
    EXPECT_EQ(Tool()
                  .Args({"check", (fs::path(MERIDIAN_DEMO_ROOT) / folder / c.file).string()})
                  .Run()
                  .exit,
              Exited(0));
  }
}

// Music and movies cut short play what they hold; the game says so once however often the music
// loops, and check fails on the same files.
TEST_F(DamagedFiles, MusicAndMoviesCutShortAreNamed) {
  const struct {
    const char* folder;
    const char* file;
    const char* start;  // null: the opening movies play
    int frames;
    const char* problem;
  } cases[] = {
      // The title's music is 19 s; half of it loops twice in 1,300 frames.
      {"Data/MP3", "00.Mp3", "title", 1300, "seconds it declares"},
      {"Data", "Opening.avi", nullptr, 1500, "cut short"},
      {"Data", "Title.mpg", nullptr, 500, "does not decode"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.problem);
    test_support::DemoCopy demo("damaged-media", MERIDIAN_DEMO_ROOT);
    const std::string folder = c.folder;
    if (folder != "Data") demo.OwnFolder("Data");
    const fs::path own = demo.OwnFolder(folder, {c.file});
    const std::string whole = ReadText(fs::path(MERIDIAN_DEMO_ROOT) / folder / c.file);
    WriteBytes(own / c.file, whole.substr(0, whole.size() / 2));
    GameRun game = HeadlessOver(demo).Frames(c.frames);
    if (c.start) game.Start(c.start);
    const RunResult r = game.Run();
    EXPECT_EQ(r.exit, Exited(0)) << r.err;
    EXPECT_EQ(LinesWith(r.err, c.problem), 1u) << r.err;
    EXPECT_TRUE(HasLineWith(r.err, c.file, c.problem)) << r.err;
    const RunResult check = Tool().Args({"check", (own / c.file).string()}).Run();
    EXPECT_EQ(check.exit, Exited(1)) << check.out;
    EXPECT_NE(check.err.find(c.problem), std::string::npos) << check.err;
  }
  // The demo's own music and movies pass whole.
  std::vector<std::string> args = {"check"};
  for (const char* f : {"MP3/00.Mp3", "Opening.avi", "Title.mpg"})
    args.push_back((demo_data_ / f).string());
  const RunResult whole = Tool().Args(args).Run();
  EXPECT_EQ(whole.exit, Exited(0)) << whole.err;
}

}  // namespace

namespace {

// An object naming a texture past the map's list passes no check: the game would draw nothing
// there. The demo's own map passes.
TEST_F(DamagedFiles, AnObjectWhoseTextureIsNotInTheListFailsTheCheck) {
  const fs::path demo_map = demo_data_ / "Map" / "T01R01.Map";
  const std::string whole = ReadText(demo_map);
  const std::vector<uint8_t> raw(whole.begin(), whole.end());
  auto map = ParseMapFile(raw, nullptr);
  ASSERT_TRUE(map && map->Objects.size() > 3);
  EXPECT_EQ(Tool().Args({"check", demo_map.string()}).Run().exit, Exited(0));
  for (const int index : {static_cast<int>(map->Textures.size()), -1}) {
    SCOPED_TRACE(index);
    auto bad = *map;
    bad.Objects[3].TexIndex = index;
    const auto bytes = BuildMapFile(bad);
    const fs::path file = dir_ / "BAD.Map";
    WriteBytes(file, std::string(bytes.begin(), bytes.end()));
    const RunResult check = Tool().Args({"check", file.string()}).Run();
    EXPECT_EQ(check.exit, Exited(1)) << check.out;
    EXPECT_TRUE(HasLineWith(check.err, "object 3", "texture " + std::to_string(index)))
        << check.err;
  }
}

}  // namespace
