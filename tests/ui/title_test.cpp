// The title screen's choices driven by clicks, the slide of its window, and what it reads of
// each hero's files.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/GameFiles.h"
#include "ui/HeroSlot.h"
#include "ui/LanguageRow.h"
#include "ui/TitleMenu.h"

namespace fs = std::filesystem;
using namespace title;

namespace {

// Screen points of the things a player clicks.
struct Point {
  int x, y;
};
// The three main buttons share one row at y 546, and each point lies inside the cell the hit test
// below accepts for its button: Continue is 64 to 247 and Quit is 552 to 735.
constexpr Point kContinueButton{156, 546}, kNewGameButton{400, 546}, kQuitButton{640, 546};
// Hero cards, each with a confirm button under it. kConfirm1At belongs to hero 1 and kConfirm2At
// to hero 2, and one case below shows the other hero's confirm doing nothing.
constexpr Point kHero1{286, 350}, kHero2{517, 350}, kConfirm1At{283, 478}, kConfirm2At{516, 478};
// Yes and No answer the overwrite question, and OK closes the no-save notice. kBelowConfirm1 is 42
// pixels under hero 1's confirm, for a press that is released off the button.
constexpr Point kYesAt{361, 350}, kNoAt{442, 350}, kOkAt{397, 350}, kBelowConfirm1{283, 520};

// One input: a click (press and release at one point), a press, a release, a right release,
// or a wait of some milliseconds during which frames are shown.
struct Input {
  // The letter picks what the driver loop below feeds the menu: both mouse calls, one of them,
  // RButtonUp, or a run of Step calls.
  char kind;  // 'c', 'd', 'u', 'r', 'w'
  Point at{0, 0};
  // Read only for 'w'; the other kinds leave it at zero.
  uint32_t ms = 0;
};
Input Click(Point p) {
  return {'c', p};
}
Input Down(Point p) {
  return {'d', p};
}
Input Up(Point p) {
  return {'u', p};
}
Input Right() {
  return {'r'};
}
// The driver steps once every 16 ms through the wait, so a wait shows the frames a running game
// would.
Input Wait(uint32_t ms) {
  return {'w', {0, 0}, ms};
}
// 250 ms outlasts the 200 ms slide checked in the slide test, so the window stands still before
// the next click.
const Input kSettle = Wait(250);  // longer than a slide

// A scripted case. The inputs run against a fresh TitleMenu whose two hero flags come from the
// arrays; index 0 is hero 1, and {} means both are false. Afterwards Screen, Mode, Selected,
// Dialog and Result must equal the five numbers at the end.
struct Case {
  const char* name;
  bool can_continue[2];
  bool has_files[2];
  std::vector<Input> inputs;
  // Selected counts heroes from 1, with 0 for none. Result stays 0 until a choice is made, and a
  // Dialog can still be up when it is, as in the yes case.
  int screen, mode, selected, dialog, result;
};

TEST(TitleMenu, ClicksLeadToTheirScreensAndResults) {
  const Case cases[] = {
      {"quit from the main menu", {}, {}, {Click(kQuitButton)}, kQuitting, kQuit, 0, 0, kQuit},
      {"continue opens its window",
       {},
       {},
       {Click(kContinueButton), kSettle},
       kContinueWindow,
       kContinue,
       0,
       0,
       0},
      {"continue with no save: a hero is not picked, the notice says there is no save",
       {},
       {},
       {Click(kContinueButton), kSettle, Click(kHero1)},
       kContinueWindow,
       kContinue,
       0,
       kNoSaveNotice,
       0},
      {"the notice holds every other click until its OK closes it",
       {},
       {},
       {Click(kContinueButton), kSettle, Click(kHero1), Click(kConfirm1At), Click(kHero2),
        Click(kConfirm2At), Click(kOkAt)},
       kContinueWindow,
       kContinue,
       0,
       0,
       0},
      {"a right click closes the notice too",
       {},
       {},
       {Click(kContinueButton), kSettle, Click(kHero2), Right()},
       kContinueWindow,
       kContinue,
       0,
       0,
       0},
      {"a damaged save cannot be continued either",
       {false, false},
       {true, true},
       {Click(kContinueButton), kSettle, Click(kHero1), Click(kConfirm1At)},
       kContinueWindow,
       kContinue,
       0,
       kNoSaveNotice,
       0},
      {"continue with a save",
       {true, false},
       {true, false},
       {Click(kContinueButton), kSettle, Click(kHero1), Click(kConfirm1At)},
       kContinueWindow,
       kContinue,
       1,
       0,
       kContinue},
      {"only the hero with a save can be continued",
       {true, false},
       {true, false},
       {Click(kContinueButton), kSettle, Click(kHero2), Click(kConfirm2At)},
       kContinueWindow,
       kContinue,
       0,
       kNoSaveNotice,
       0},
      {"a new game for a hero without files starts at once",
       {},
       {},
       {Click(kNewGameButton), kSettle, Click(kHero2), Click(kConfirm2At)},
       kNewGameWindow,
       kNewGame,
       2,
       0,
       kNewGame},
      {"a new game over a save asks first",
       {true, false},
       {true, false},
       {Click(kNewGameButton), kSettle, Click(kHero1), Click(kConfirm1At)},
       kNewGameWindow,
       kNewGame,
       1,
       kOverwriteQuestion,
       0},
      {"no keeps the save",
       {true, false},
       {true, false},
       {Click(kNewGameButton), kSettle, Click(kHero1), Click(kConfirm1At), Click(kNoAt)},
       kNewGameWindow,
       kNewGame,
       1,
       0,
       0},
      {"yes starts the new game",
       {true, false},
       {true, false},
       {Click(kNewGameButton), kSettle, Click(kHero1), Click(kConfirm1At), Click(kYesAt)},
       kNewGameWindow,
       kNewGame,
       1,
       kOverwriteQuestion,
       kNewGame},
      {"files a new game would replace are asked about even when damaged",
       {false, false},
       {true, false},
       {Click(kNewGameButton), kSettle, Click(kHero1), Click(kConfirm1At)},
       kNewGameWindow,
       kNewGame,
       1,
       kOverwriteQuestion,
       0},
      {"the question takes no clicks elsewhere",
       {true, false},
       {true, false},
       {Click(kNewGameButton), kSettle, Click(kHero1), Click(kConfirm1At), Click(kHero2),
        Click(kQuitButton)},
       kNewGameWindow,
       kNewGame,
       1,
       kOverwriteQuestion,
       0},
      {"a confirm released off its button does nothing",
       {},
       {},
       {Click(kNewGameButton), kSettle, Click(kHero1), Down(kConfirm1At), Up(kBelowConfirm1)},
       kNewGameWindow,
       kNewGame,
       1,
       0,
       0},
      {"the other hero's confirm button does nothing",
       {},
       {},
       {Click(kNewGameButton), kSettle, Click(kHero1), Click(kConfirm2At)},
       kNewGameWindow,
       kNewGame,
       1,
       0,
       0},
      {"the active main button again returns to the main menu",
       {},
       {},
       {Click(kNewGameButton), kSettle, Click(kHero1), Click(kNewGameButton), kSettle},
       kMainMenu,
       kNoMode,
       0,
       0,
       0},
      {"the other main button slides out and in with the other title",
       {},
       {},
       {Click(kNewGameButton), kSettle, Click(kHero1), Click(kContinueButton), kSettle, kSettle},
       kContinueWindow,
       kContinue,
       0,
       0,
       0},
      {"presses during a slide do nothing",
       {},
       {},
       {Click(kNewGameButton), Wait(50), Click(kHero1), kSettle},
       kNewGameWindow,
       kNewGame,
       0,
       0,
       0},
      {"the right button closes the question, then the window",
       {true, false},
       {true, false},
       {Click(kNewGameButton), kSettle, Click(kHero1), Click(kConfirm1At), Right()},
       kNewGameWindow,
       kNewGame,
       1,
       0,
       0},
      {"the right button closes the window",
       {},
       {},
       {Click(kNewGameButton), kSettle, Click(kHero1), Right(), kSettle},
       kMainMenu,
       kNoMode,
       0,
       0,
       0},
      {"quit from the selection window",
       {},
       {},
       {Click(kNewGameButton), kSettle, Click(kQuitButton)},
       kNewGameWindow,
       kNewGame,
       0,
       0,
       kQuit},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh menu, so no state carries over between cases.
    TitleMenu m;
    for (int i = 0; i < 2; ++i) {
      m.CanContinue[i] = c.can_continue[i];
      m.HasFiles[i] = c.has_files[i];
    }
    uint32_t now = 1000;
    for (const Input& in : c.inputs) {
      switch (in.kind) {
        // A click is a press and, one 16 ms frame later, a release at the same point.
        case 'c':
          m.LButtonDown(in.at.x, in.at.y, now);
          m.LButtonUp(in.at.x, in.at.y, now + 16);
          break;
        case 'd':
          m.LButtonDown(in.at.x, in.at.y, now);
          break;
        case 'u':
          m.LButtonUp(in.at.x, in.at.y, now);
          break;
        case 'r':
          m.RButtonUp(now);
          break;
        case 'w':
          // A wait steps the menu once per 16 ms frame, then moves the clock past the whole wait.
          for (uint32_t t = 0; t < in.ms; t += 16) m.Step(now + t);
          now += in.ms;
          break;
      }
      // Every input is followed by 32 ms and one more Step, so the menu gets a frame after each
      // input. In the presses-during-a-slide case, this means only 32 + 50 + 32 = 114 ms have
      // passed since the new-game press when the hero is clicked, well inside the 200 ms slide.
      now += 32;
      m.Step(now);
    }
    EXPECT_EQ(m.Screen, c.screen) << c.name;
    EXPECT_EQ(m.Mode, c.mode) << c.name;
    EXPECT_EQ(m.Selected, c.selected) << c.name;
    EXPECT_EQ(m.Dialog, c.dialog) << c.name;
    EXPECT_EQ(m.Result, c.result) << c.name;
    // No case may leave a button held: every press in the inputs is followed by a release, even
    // when that release lands off the button.
    EXPECT_EQ(m.Pressed, kNoButton) << c.name;
  }
}

// Window position during a slide. top moves linearly between 508 and 156 while bottom grows from 1
// to 353, so top plus bottom stays 509. At 100 ms half of the 352 rows are done, giving 332 and
// 177. Times past the slide clamp to its end, and kStill shows the whole window at any time.
TEST(TitleMenu, TheWindowRisesFromBehindTheBarAndSinksBackIn200Ms) {
  struct Slide {
    int slide;
    uint32_t elapsed;
    int top, bottom;
  } cases[] = {{kSlidingIn, 0, 508, 1},     {kSlidingIn, 100, 332, 177},
               {kSlidingIn, 200, 156, 353}, {kSlidingIn, 5000, 156, 353},
               {kSlidingOut, 0, 156, 353},  {kSlidingOut, 100, 332, 177},
               {kSlidingOut, 200, 508, 1},  {kStill, 100, 156, kWindowRows}};
  for (const auto& c : cases) {
    TitleMenu m;
    m.Screen = kNewGameWindow;
    m.Mode = kNewGame;
    m.Slide = c.slide;
    // 0xFFFFFF00 is 256 ms before the 32-bit tick wraps, so only the 5000 ms case steps to a tick
    // past zero, and it still expects the finished slide.
    m.SlideStart = 0xFFFFFF00u;  // across the tick's wrap
    const WindowView v = m.Step(0xFFFFFF00u + c.elapsed);
    EXPECT_EQ(v.top, c.top) << c.slide << " " << c.elapsed;
    EXPECT_EQ(v.bottom, c.bottom) << c.slide << " " << c.elapsed;
    // The slide state becomes kStill once elapsed reaches kSlideMs; before that it is left as it
    // was.
    EXPECT_EQ(m.Slide, c.elapsed >= kSlideMs ? kStill : c.slide);
  }
}

// Cell edges: x 247 still hits Continue but 248 hits nothing. On the Quit cell, y 540 and 562 hit,
// while 528 and 563 at x 100 miss. x 10 is left of every cell.
TEST(TitleMenu, MainButtonsAreHitInsideTheirCells) {
  struct Hit {
    int x, y, button;
  } cases[] = {{64, 546, 1},  {247, 546, 1}, {248, 546, 0}, {308, 546, 2}, {552, 540, 3},
               {735, 562, 3}, {100, 528, 0}, {100, 563, 0}, {10, 546, 0}};
  for (const auto& c : cases) EXPECT_EQ(MainButtonAt(c.x, c.y), c.button) << c.x << "," << c.y;
}

// In Big5 a byte such as A4 opens a two-byte character. Four bytes make two whole characters and
// stay. Three A4s end on a lone lead byte, which is cut. A 5C after a lead byte is kept as that
// character's trail.
TEST(HeroSummary, WholeBig5KeepsOnlyWholeCharacters) {
  struct Trim {
    std::string in, out;
  } cases[] = {{"", ""},
               {"abc", "abc"},
               {"\xA4\xA4\xA4\xE5", "\xA4\xA4\xA4\xE5"},
               {"\xA4\xA4\xA4", "\xA4\xA4"},
               {"Lv\xA4", "Lv"},
               {"\xA4\x5C", "\xA4\x5C"}};  // a trail byte may look like a backslash
  for (const auto& c : cases) EXPECT_EQ(WholeBig5(c.in), c.out) << c.in;
}

// The six lines are level, HP over MaxHP, MP over MaxMP, and the attack, defence and hit rates.
// The expected text shows the current value left-aligned in four columns, 12345 overflowing them
// without being cut, and a negative rate keeping its sign.
TEST(HeroSummary, SixLinesOfNumbers) {
  CharInfoRec info;
  info.Level = 12;
  info.HP = 95;
  info.MaxHP = 240;
  info.MP = 12345;
  info.MaxMP = 12345;
  info.AtkRate = 31;
  info.DefRate = -4;
  info.HitRate = 77;
  // Without a message file the labels are empty; the numbers keep their layout.
  EXPECT_EQ(BuildHeroSummary(MessageFile{}, info), " 12\n 95  /240\n 12345/12345\n 31\n -4\n 77\n");
}

// Each test gets its own temp root, named after the test, with an empty Save folder. The global
// GameRoot points at this root's GameFiles for the test and is cleared before the folder is
// removed.
class HeroSlots : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("meridian-title-" +
             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears whatever a previous run of the same test may have left.
    fs::remove_all(root_);
    fs::create_directories(root_ / "Save");
    files_ = std::make_unique<platform::GameFiles>(root_);
    GameRoot = files_.get();
  }
  void TearDown() override {
    GameRoot = nullptr;
    fs::remove_all(root_);
  }
  // Writes a zeroed file of the given size. When the size is at least one CharInfoRec, a record
  // with Level 7 opens the file, and the summary check looks for that level.
  void Write(const std::string& name, size_t size) {
    std::vector<char> bytes(size, 0);
    if (size >= sizeof(CharInfoRec)) {
      CharInfoRec info;
      info.Level = 7;
      std::memcpy(bytes.data(), &info, sizeof info);
    }
    std::ofstream(root_ / "Save" / name, std::ios::binary).write(bytes.data(), bytes.size());
    // The files object is invalidated after each write so the next read sees the changed folder.
    files_->Invalidate();
  }
  fs::path root_;
  std::unique_ptr<platform::GameFiles> files_;
};

// Hero 2's pair is CharInfo02.dat and Falcon.SAV. In these cases only the 100-byte record beside a
// save of exactly 109392 bytes can be continued; saves of 4096 or 109393 bytes cannot. Any file of
// the pair being present counts as having files.
TEST_F(HeroSlots, OnlyWholeFilesCanBeContinued) {
  // Marks a file the case leaves unwritten.
  constexpr size_t kNone = static_cast<size_t>(-1);
  struct Files {
    const char* name;
    size_t info_size, save_size;
    bool can_continue, has_files;
  } cases[] = {
      {"nothing saved", kNone, kNone, false, false},
      {"a whole pair", 100, 109392, true, true},
      {"a short character record", 60, 109392, false, true},
      {"an empty character record", 0, kNone, false, true},
      {"no save game beside the record", 100, kNone, false, true},
      {"a short save game", 100, 4096, false, true},
      {"a long save game", 100, 109393, false, true},
      {"a save game alone", kNone, 109392, false, true},
  };
  for (const auto& c : cases) {
    // All cases share one folder, so both files are removed before each case writes its own.
    fs::remove(root_ / "Save" / "CharInfo02.dat");
    fs::remove(root_ / "Save" / "Falcon.SAV");
    if (c.info_size != kNone) Write("CharInfo02.dat", c.info_size);
    if (c.save_size != kNone) Write("Falcon.SAV", c.save_size);
    files_->Invalidate();
    const HeroSlot slot = ReadHeroSlot(MessageFile{}, 2);
    EXPECT_EQ(slot.can_continue, c.can_continue) << c.name;
    EXPECT_EQ(slot.has_files, c.has_files) << c.name;
    // The summary begins with the level line " 7" exactly when the slot can be continued, so a
    // summary is built only from a whole pair.
    EXPECT_EQ(slot.summary.rfind(" 7\n", 0) == 0, c.can_continue) << c.name << ": " << slot.summary;
    // Hero 1's files are another hero's business.
    EXPECT_FALSE(ReadHeroSlot(MessageFile{}, 1).has_files) << c.name;
  }
}

// The languages a root offers: its own first, then the packs whose manifest reads, by name; a
// click selects another language once, and a root with no packs shows no row.
TEST(LanguageRow, OffersTheRootAndItsPacksAndSelectsByClick) {
  const fs::path root = fs::path(testing::TempDir()) / "language_row";
  fs::remove_all(root);
  auto pack = [&](const std::string& folder, const std::string& manifest) {
    fs::create_directories(root / "Lang" / folder);
    std::ofstream(root / "Lang" / folder / "Pack.ini") << manifest;
  };
  // With no Lang folder there are no packs, and the row has no cell to hit.
  EXPECT_EQ(LanguageRow(platform::FindPacks(root), "").At(760, 20), -1);
  pack("zh_CN", "Language=zh_CN\nName=简体中文\nEncoding=UTF-8\nFont=AR PL UMing CN\n");
  pack("en", "Language=en\nName=English\nEncoding=UTF-8\nFont=Liberation Serif\n");
  pack("fr", "Language=fr\nName=Français\n");                    // no encoding: not offered
  pack("de", "Language=nl\nName=Nederlands\nEncoding=UTF-8\n");  // not its folder's language
  // The root's own zh_TW comes first, then the packs by name, so en precedes zh_CN. The fr and de
  // packs are left out, which leaves three choices with en current.
  LanguageRow row(platform::FindPacks(root), "en");
  ASSERT_EQ(row.Count(), 3);
  EXPECT_EQ(row.Choice(0).language, "zh_TW");
  EXPECT_EQ(row.Choice(1).language, "en");
  EXPECT_EQ(row.Choice(2).name, "简体中文");
  EXPECT_EQ(row.Current(), 1);
  // Cells run leftward from kLanguageRight: the last choice ends just inside it, and choice 0
  // starts three widths to the left. Points on the right edge or at the bottom row fall outside.
  // Select returns the language it switches to, or empty when the choice is already current or the
  // point missed.
  struct Click {
    int x, y;
    int at;
    const char* selects;
  } clicks[] = {
      {kLanguageRight - 1, kLanguageTop + 5, 2, "zh_CN"},
      {kLanguageRight - 1, kLanguageTop + 5, 2, ""},  // already the current one
      {kLanguageRight - 3 * kLanguageWidth, kLanguageTop, 0, "zh_TW"},
      {kLanguageRight, kLanguageTop + 5, -1, ""},
      {kLanguageRight - 1, kLanguageTop + kLanguageHeight, -1, ""},
  };
  for (const Click& c : clicks) {
    const int at = row.At(c.x, c.y);
    EXPECT_EQ(at, c.at) << c.x << "," << c.y;
    EXPECT_EQ(row.Select(at), c.selects) << c.x << "," << c.y;
  }
  // The zh_TW click was the last one that changed the choice, so choice 0 is current.
  EXPECT_EQ(row.Current(), 0);
  fs::remove_all(root);
}

}  // namespace
