// Where the game keeps the player's files on a Linux desktop: saves of a read-only root,
// kept settings, screenshots, and how the picture is placed in a window.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "platform/GameFiles.h"
#include "platform/Scaling.h"
#include "platform/Settings.h"
#include "platform/UserPlaces.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// The lookup answers only from the given map, so no case depends on the real environment; a name
// that is absent yields nullopt, while a name set to "" yields an empty string.
EnvLookup Env(std::map<std::string, std::string> vars) {
  // The map is moved into the lambda, so the returned lookup owns it and stays valid after Env
  // returns.
  return [vars = std::move(vars)](const char* name) -> std::optional<std::string> {
    auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

// Each test gets its own folder, named by the test and the process id, and the folder is removed
// when the TempDir goes out of scope.
class TempDir {
 public:
  TempDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("meridian-places-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
    // A folder left over from an interrupted run of the same test is cleared before use.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~TempDir() { fs::remove_all(dir_); }
  const fs::path& Dir() const { return dir_; }

 private:
  fs::path dir_;
};

// Reads the whole file as raw bytes, so NULs and bytes of 0x80 and above come back as they were
// written.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(SavePlace, ChosenByOptionThenWritableRootThenUserDataFolder) {
  enum Root { kWritable, kReadOnly, kInstalled };
  struct Case {
    const char* what;
    const char* option;
    Root root;
    std::map<std::string, std::string> env;
    const char* expected;  // "" = the root's own Save, nullptr = no place
  };
  const std::map<std::string, std::string> home = {{"HOME", "/home/p"}};
  const char* home_saves = "/home/p/.local/share/meridian/demo/Save";
  // clang-format off
  const Case cases[] = {
      {"writable root keeps its own Save", "", kWritable, home, ""},
      {"--save-dir wins over a writable root", "/saves", kWritable, {}, "/saves"},
      {"--save-dir wins over an installed root", "/saves", kInstalled, {}, "/saves"},
      {"read-only root: XDG_DATA_HOME", "", kReadOnly, {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/h"}}, "/xdg/meridian/demo/Save"},
      {"read-only root: HOME when XDG_DATA_HOME is unset", "", kReadOnly, home, home_saves},
      {"an empty XDG_DATA_HOME counts as unset", "", kReadOnly, {{"XDG_DATA_HOME", ""}, {"HOME", "/home/p"}}, home_saves},
      {"a relative XDG_DATA_HOME is ignored", "", kReadOnly, {{"XDG_DATA_HOME", "rel"}, {"HOME", "/home/p"}}, home_saves},
      {"an installed root is shared even when writable", "", kInstalled, home, home_saves},
      {"no place at all", "", kReadOnly, {{"HOME", "relative"}}, nullptr},
  };
  // clang-format on
  for (const Case& c : cases) {
    // root_save_writable is true for both writable and installed roots, and installed is true only
    // for kInstalled, so an installed root uses the user's folder even though it could be written.
    SavePlaceQuery q;
    q.root = "/usr/share/meridian/demo";
    q.save_dir_option = c.option;
    q.root_save_writable = c.root != kReadOnly;
    q.installed = c.root == kInstalled;
    std::string error;
    // For example, a read-only root with XDG_DATA_HOME=/xdg gives /xdg/meridian/demo/Save, where
    // demo is the last part of the root.
    const auto got = ChooseSaveFolder(q, Env(c.env), &error);
    if (!c.expected) {
      EXPECT_FALSE(got) << c.what;
      // With no place found, the error must name both the option and the root, so the user can see
      // what to pass.
      EXPECT_NE(error.find("--save-dir"), std::string::npos) << c.what << ": " << error;
      EXPECT_NE(error.find("/usr/share/meridian/demo"), std::string::npos) << error;
      continue;
    }
    ASSERT_TRUE(got) << c.what << ": " << error;
    EXPECT_EQ(*got, fs::path(c.expected)) << c.what;
  }
  // A trailing slash is ignored; "/" has no last part, so the name falls back to "game".
  EXPECT_EQ(GameName("/usr/share/meridian/demo/"), "demo");
  EXPECT_EQ(GameName("/"), "game");
}

TEST(SavePlace, SaveNamesResolveInTheChosenFolderWithTheSameBytes) {
  TempDir tmp;
  const fs::path root = tmp.Dir() / "root", saves = tmp.Dir() / "user" / "Save";
  fs::create_directories(root / "Save");
  fs::create_directories(root / "Data");
  std::ofstream(root / "Save" / "Panda.SAV") << "the root's own";
  std::ofstream(root / "Data" / "Saved.txt") << "data";
  GameFiles files(root);
  // Names under Save now go to this folder, which does not exist yet; the folders are created as
  // they are written.
  files.SetSaveFolder(saves);

  std::string error;
  // Nothing is there yet: the root's own save is not seen through the other folder.
  EXPECT_FALSE(files.Resolve("Save\\Panda.SAV", &error));
  // The failure message names the redirected folder, not the root's Save.
  EXPECT_NE(error.find(saves.string()), std::string::npos) << error;
  ASSERT_TRUE(files.MakeDirs("Save\\Falcon", &error)) << error;
  const std::vector<uint8_t> bytes = {7, 0, 255, 1};
  // The upper-case "SAVE" still maps to the chosen folder, and the bytes 0 and 255 must come back
  // unchanged.
  ASSERT_TRUE(files.WriteAll("SAVE\\Falcon.SAV", bytes, &error)) << error;
  ASSERT_TRUE(files.WriteAll("save\\falcon\\T01.ITM", bytes, &error)) << error;
  // The Save part of the game name stands for the chosen folder itself, so Falcon.SAV sits
  // directly inside it.
  EXPECT_EQ(Slurp(saves / "Falcon.SAV"), std::string("\x07\x00\xff\x01", 4));
  EXPECT_TRUE(fs::exists(saves / "Falcon" / "T01.ITM"));
  // Only the chosen folder is listed, so the root's Panda.SAV does not appear.
  EXPECT_EQ(files.List("Save\\*.sav"), std::vector<std::string>{"Falcon.SAV"});
  // The rename target exists only in the root's Save, which is not looked at while the folder is
  // redirected.
  ASSERT_TRUE(files.Rename("Save\\Falcon.SAV", "Save\\Panda.SAV", &error)) << error;
  EXPECT_TRUE(files.SyncFolder("Save", &error)) << error;
  // The root itself is untouched, and names that merely start alike stay in it.
  EXPECT_EQ(Slurp(root / "Save" / "Panda.SAV"), "the root's own");
  EXPECT_FALSE(fs::exists(root / "Save" / "Falcon"));
  // Saved.txt begins with the same letters as Save, but it lies under Data, so it still resolves
  // inside the root.
  EXPECT_TRUE(files.Resolve("Data\\Saved.txt"));
  // Back to the root's own folder.
  files.SetSaveFolder({});
  auto own = files.ReadAll("Save\\Panda.SAV");
  ASSERT_TRUE(own);
  EXPECT_EQ(std::string(own->begin(), own->end()), "the root's own");
}

TEST(Screenshots, PicturesFolderNamesAndNeverOverwriting) {
  struct Case {
    std::map<std::string, std::string> env;
    const char* user_dirs;
    const char* expected;
  };
  // XDG_PICTURES_DIR in the environment wins over the user-dirs text, and $HOME is expanded in
  // that text; "$HOME/" alone, an unquoted value, a missing HOME or no entry at all give an empty
  // path, meaning no pictures folder.
  const Case cases[] = {
      {{{"XDG_PICTURES_DIR", "/pics"}}, "XDG_PICTURES_DIR=\"/other\"\n", "/pics"},
      {{{"HOME", "/home/p"}}, "# comment\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/p/Bilder"},
      {{{"HOME", "/home/p"}}, "XDG_PICTURES_DIR=\"/srv/pics\"\n", "/srv/pics"},
      {{{"HOME", "/home/p"}}, "XDG_PICTURES_DIR=\"$HOME/\"\n", ""},  // the desktop's "none"
      {{{"HOME", "/home/p"}}, "XDG_PICTURES_DIR=unquoted\n", ""},
      {{}, "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", ""},
      {{{"HOME", "/home/p"}}, "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PicturesDir(Env(c.env), c.user_dirs), fs::path(c.expected)) << c.user_dirs;

  std::tm when{};
  // tm_year counts from 1900 and tm_mon from zero, so month 11 is written as 12 in the name.
  when.tm_year = 2026 - 1900;
  when.tm_mon = 11;
  when.tm_mday = 6;
  when.tm_hour = 9;
  when.tm_min = 5;
  when.tm_sec = 3;
  // Counter 1 gets no suffix, and any later counter appends "-N" before ".png".
  EXPECT_EQ(ScreenshotName(when, 1), "Meridian-20261206-090503.png");
  EXPECT_EQ(ScreenshotName(when, 3), "Meridian-20261206-090503-3.png");

  TempDir tmp;
  const fs::path dir = tmp.Dir() / "Pictures" / "Meridian";
  fs::create_directories(dir);
  // The counter-1 name is taken in advance, so the writes must step past it rather than replace
  // it.
  std::ofstream(dir / ScreenshotName(when, 1)) << "older picture";
  const std::vector<uint32_t> pixels(4 * 3, 0xFF336699u);
  std::string error;
  auto first = WriteScreenshot(dir, pixels.data(), 4, 3, 4, when, &error);
  auto second = WriteScreenshot(dir, pixels.data(), 4, 3, 4, when, &error);
  ASSERT_TRUE(first && second) << error;
  // The first write skips the taken name and gets counter 2, and the second write, with the same
  // time, gets 3.
  EXPECT_EQ(first->filename(), ScreenshotName(when, 2));
  EXPECT_EQ(second->filename(), ScreenshotName(when, 3));
  EXPECT_EQ(Slurp(dir / ScreenshotName(when, 1)), "older picture");
  // Bytes 1 to 3 of a PNG file's signature spell "PNG".
  EXPECT_EQ(Slurp(*first).substr(1, 3), "PNG");
  // Only the three pictures: no temporary file is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);
}

TEST(Settings, ReadsKeptChoicesAndRejectsDamagedText) {
  struct Case {
    std::string text;
    const char* error;  // nullptr: reads
  };
  // Empty text reads, as do "#" and ";" comments, a [meridian] header, spaces and CRLF around a
  // value, and unknown keys; error lines are counted from 1.
  const Case cases[] = {
      {"", nullptr},
      {"# comment\n; other\n[meridian]\n  fullscreen = false  \r\nscale=integer\n", nullptr},
      {"sound_volume = -10000\nmusic_volume = 0\nlast_hero = 1\nfuture_key = anything\n", nullptr},
      {"fullscreen = yes\n", "line 1: fullscreen must be true or false"},
      {"\nscale = huge\n", "line 2: scale must be fit, integer or stretch"},
      {"sound_volume = 5\n", "line 1: sound_volume must be -10000 to 0"},
      {"music_volume = -900x\n", "line 1: music_volume must be"},
      {"last_hero = 2\n", "line 1: last_hero must be 0 or 1"},
      {"Language = zh_CN\nlanguage =\n", nullptr},
      {"language = ../en\n", "line 1: language must be a name"},
      {"fullscreen\n", "line 1: not a \"key = value\" line"},
      {"= true\n", "line 1: no key"},
      {"[meridian\n", "line 1: section header"},
      {"scale = fit\n\x01\x02garbage", "line 2: holds control bytes"},
      {std::string("last_hero = 0\0\n", 15), "line 1: holds control bytes"},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto got = ParseSettings(c.text, &error);
    if (c.error) {
      EXPECT_FALSE(got) << c.text;
      // Only the start of each error is fixed, so a message may add detail after it.
      EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " -> " << error;
    } else {
      EXPECT_TRUE(got) << c.text << " -> " << error;
    }
  }
  const auto read = ParseSettings(
      "fullscreen = false\nscale = stretch\nsound_volume = -300\nmusic_volume = -1200\n"
      "last_hero = 1\nlanguage = en\n",
      nullptr);
  ASSERT_TRUE(read);
  // Brace order: fullscreen, scale, sound volume, music volume, last hero and language, with the
  // last member left empty.
  const Settings expected{false, ScaleMode::kStretch, -300, -1200, 1, "en", {}};
  EXPECT_EQ(*read, expected);
  // Formatting and then parsing gives back the same settings.
  EXPECT_EQ(ParseSettings(FormatSettings(expected), nullptr), expected);
}

TEST(Settings, KeptInTheConfigFolderAndADamagedFileIsReplacedByDefaults) {
  // XDG_CONFIG_HOME wins over HOME, HOME falls back to .config, and with neither set the result is
  // an empty path.
  EXPECT_EQ(SettingsPath(Env({{"XDG_CONFIG_HOME", "/cfg"}, {"HOME", "/home/p"}})),
            fs::path("/cfg/meridian/settings.ini"));
  EXPECT_EQ(SettingsPath(Env({{"HOME", "/home/p"}})),
            fs::path("/home/p/.config/meridian/settings.ini"));
  EXPECT_EQ(SettingsPath(Env({})), fs::path());

  TempDir tmp;
  const fs::path path = tmp.Dir() / "config" / "meridian" / "settings.ini";
  std::string problem;
  // No file: the defaults, nothing reported and nothing written.
  EXPECT_EQ(LoadSettings(path, &problem), Settings{});
  EXPECT_EQ(problem, "");
  EXPECT_FALSE(fs::exists(path));

  // A restart sees what was kept, written whole with no temporary left over.
  const Settings chosen{false, ScaleMode::kInteger, -500, -2000, 1, "zh_CN", {}};
  std::string error;
  ASSERT_TRUE(SaveSettings(path, chosen, &error)) << error;
  EXPECT_EQ(LoadSettings(path, &problem), chosen);
  EXPECT_EQ(problem, "");
  // Only settings.ini remains in its folder, so the save leaves no temporary file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(path.parent_path()), fs::directory_iterator()), 1);

  // A damaged file is named with what is wrong, and the defaults take its place on disk.
  std::ofstream(path, std::ios::trunc) << "fullscreen = false\nscale = \xff\xfe\n";
  EXPECT_EQ(LoadSettings(path, &problem), Settings{});
  EXPECT_NE(problem.find(path.string()), std::string::npos) << problem;
  EXPECT_NE(problem.find("line 2"), std::string::npos) << problem;
  // The bad byte is shown as an escape, and the whole problem stays on one line.
  EXPECT_NE(problem.find("\\xFF"), std::string::npos) << problem;
  EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
  // The damaged file is rewritten with the default text, so the next load below reports nothing.
  EXPECT_EQ(Slurp(path), FormatSettings(Settings{}));
  problem.clear();
  EXPECT_EQ(LoadSettings(path, &problem), Settings{});
  EXPECT_EQ(problem, "");
}

TEST(Settings, AFolderOrPipeInTheFilesPlaceIsReportedAndLeftAlone) {
  TempDir tmp;
  const fs::path path = tmp.Dir() / "settings.ini";
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"folder", [&] { fs::create_directory(path); }},
      {"named pipe", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
  };
  for (const auto& [kind, make] : cases) {
    SCOPED_TRACE(kind);
    // Clears the object made for the previous case before making the next one.
    fs::remove_all(path);
    make();
    std::string problem;
    // Returns at once (a pipe is not waited on), with the defaults and one line naming the file.
    EXPECT_EQ(LoadSettings(path, &problem), Settings{});
    EXPECT_NE(problem.find(path.string()), std::string::npos) << problem;
    EXPECT_NE(problem.find("not a regular file"), std::string::npos) << problem;
    EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
    // The folder or pipe is left in place and is not overwritten with default settings.
    EXPECT_EQ(fs::status(path).type(),
              std::string(kind) == "folder" ? fs::file_type::directory : fs::file_type::fifo);
  }
}

TEST(Scaling, PicturePlacedByModeAndFilteredToMatch) {
  struct Case {
    ScaleMode mode;
    int out_w, out_h;
    PresentRect rect;
    bool smooth;
  };
  // The picture is 800x600: fit at 1920x1080 scales by 1.8 to 1440x1080 at x = 240, and at
  // 1000x1000 it scales by 1.25 to 1000x750 at y = 125; only whole-number scales stay unfiltered.
  const Case cases[] = {
      {ScaleMode::kFit, 800, 600, {0, 0, 800, 600}, false},
      {ScaleMode::kFit, 1920, 1080, {240, 0, 1440, 1080}, true},
      {ScaleMode::kFit, 1600, 1200, {0, 0, 1600, 1200}, false},
      {ScaleMode::kFit, 1000, 1000, {0, 125, 1000, 750}, true},
      {ScaleMode::kFit, 640, 480, {0, 0, 640, 480}, true},
      {ScaleMode::kInteger, 1920, 1080, {560, 240, 800, 600}, false},
      {ScaleMode::kInteger, 2560, 1440, {480, 120, 1600, 1200}, false},
      {ScaleMode::kInteger, 3840, 2160, {720, 180, 2400, 1800}, false},
      {ScaleMode::kInteger, 640, 480, {0, 0, 640, 480}, true},  // smaller: fit, filtered
      {ScaleMode::kStretch, 1920, 1080, {0, 0, 1920, 1080}, true},
      {ScaleMode::kStretch, 800, 600, {0, 0, 800, 600}, false},
      {ScaleMode::kFit, 0, 600, {}, false},
  };
  for (const Case& c : cases) {
    const PresentRect got = PlacePicture(c.mode, c.out_w, c.out_h, 800, 600);
    EXPECT_EQ(got, c.rect) << ScaleModeName(c.mode) << " " << c.out_w << "x" << c.out_h << ": "
                           << got.x << "," << got.y << " " << got.w << "x" << got.h;
    if (got.w > 0) {
      EXPECT_EQ(SmoothScaling(c.mode, got, 800, 600), c.smooth) << c.out_w;
    }
  }
  for (const char* name : {"fit", "integer", "stretch"})
    EXPECT_STREQ(ScaleModeName(*ParseScaleMode(name)), name);
  EXPECT_FALSE(ParseScaleMode("Fit"));
  EXPECT_FALSE(ParseScaleMode(""));
}

}  // namespace
