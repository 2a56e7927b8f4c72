// The editor's widgets and pure rules: the input box's filter and numeric check, the menu's
// items, the file list's rows and scrolling, map names, and painting one layer of cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/CellPaint.h"
#include "editor/FileListBox.h"
#include "editor/InputBox.h"
#include "editor/MapName.h"
#include "editor/MenuList.h"
#include "map/MapFile.h"

using namespace editor;

namespace {

// Each case opens an empty box, sends every typed code through Char in turn, then checks the text
// and Result; the text flag chooses text mode over number mode, and max caps the length.
TEST(InputBoxTest, TypedCharactersAndTheirResult) {
  struct Case {
    const char* name;
    bool text;
    size_t max;
    std::vector<uint32_t> typed;
    const char* expect;
    int result;
  };
  // In number mode a minus is taken only as the first character, and Enter confirms only a text
  // that parses, so a bare "-" leaves the box open; after escape, later characters change nothing.
  const Case cases[] = {
      {"minus first then digits", false, 8, {'-', '5', kCharEnter}, "-5", INPUT_CONFIRMED},
      {"minus after a digit is ignored", false, 8, {'5', '-'}, "5", INPUT_OPEN},
      {"letters, space and dot stay out of numbers",
       false,
       8,
       {'a', ' ', '.', '7'},
       "7",
       INPUT_OPEN},
      {"a bare minus cannot be confirmed", false, 8, {'-', kCharEnter}, "-", INPUT_OPEN},
      {"text takes letters, digits, _ space dot",
       true,
       20,
       {'a', 'Z', '_', '1', ' ', '.'},
       "aZ_1 .",
       INPUT_OPEN},
      {"text refuses slashes and Big5 bytes", true, 20, {'\\', '/', 0xA4, 'b'}, "b", INPUT_OPEN},
      {"the limit cuts a long name", true, 3, {'a', 'b', 'c', 'd'}, "abc", INPUT_OPEN},
      {"backspace takes the last back", true, 5, {'a', 'b', kCharBackspace}, "a", INPUT_OPEN},
      {"escape cancels", true, 5, {'a', kCharEscape, 'b'}, "a", INPUT_CANCELLED},
  };
  for (const Case& c : cases) {
    InputBox box;
    box.Open("", c.max, c.text, true);
    for (uint32_t ch : c.typed) box.Char(ch);
    EXPECT_EQ(box.Text, c.expect) << c.name;
    EXPECT_EQ(box.Result, c.result) << c.name;
  }
}

// The free ParseBoundedInt and the box's Enter key must agree: each text either parses inside
// [min, max] and confirms, or is refused and the box stays open.
TEST(InputBoxTest, NumbersAreCheckedAgainstTheRange) {
  struct Case {
    const char* text;
    int64_t min, max;
    bool ok;
  };
  // Both ends of the range count (31 in 0..31 passes, 32 fails); a twenty-digit number, beyond
  // int64_t, is refused rather than wrapped, as are an empty text and a minus after a digit.
  const Case cases[] = {
      {"31", 0, 31, true},
      {"32", 0, 31, false},
      {"-1", 0, 31, false},
      {"0", 0, 31, true},
      {"-99999", -99999, 99999, true},
      {"99999999999999999999", 0, 9, false},
      {"", 0, 9, false},
      {"1-2", -9, 99, false},
      {"16383", 0, 16383, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseBoundedInt(c.text, c.min, c.max).has_value(), c.ok) << c.text;
    InputBox box;
    box.Open(c.text, 30, false, true);
    box.Min = c.min;
    box.Max = c.max;
    box.Char(kCharEnter);
    EXPECT_EQ(box.Result, c.ok ? INPUT_CONFIRMED : INPUT_OPEN) << c.text;
  }
}

TEST(MenuListTest, NineItemsFromTheCornerCoverTheirRectangle) {
  // As the cases show, items stack down from the corner (40, 20), each 200 wide and 40 tall: item
  // 0 spans x 40..239 and y 20..59, nine items end at y 379, and any point on or past those edges
  // gives -1.
  MenuList m(40, 20);
  for (int i = 0; i < 9; ++i) m.Add("x");
  const struct {
    int x, y, item;
  } cases[] = {{40, 20, 0},    {239, 59, 0},  {100, 60, 1},   {239, 379, 8},
               {240, 100, -1}, {39, 100, -1}, {100, 380, -1}, {100, 19, -1}};
  for (const auto& c : cases) EXPECT_EQ(m.ItemAt(c.x, c.y), c.item) << c.x << "," << c.y;
}

TEST(FileListBoxTest, RowsScrollingAndChoices) {
  FileListBox box;
  std::vector<std::string> names;
  // Names go in from M119 down to M100, so the sorted order checked below comes from SetEntries,
  // not from the input.
  for (int i = 19; i >= 0; --i) names.push_back("M" + std::to_string(100 + i) + ".MAP");
  names.push_back("<Obj>");
  box.SetEntries(names);
  ASSERT_EQ(box.Count(), 21);
  EXPECT_EQ(box.Entries.front(), "<Obj>");  // byte order puts '<' before letters
  EXPECT_EQ(box.Entries[1], "M100.MAP");
  // The folder entry is chosen, but it is not a file.
  EXPECT_EQ(box.Chosen, "<Obj>");
  EXPECT_EQ(box.ChosenFile(), "");

  // The pressed down arrow scrolls every 30 ms while the mouse stays on it, at most until the
  // last entry shows in the last row.
  box.LeftPress(390, 380);
  uint32_t now = 1000;
  // Forty updates 30 ms apart span 1200 ms, many more steps than scrolling needs, so the result
  // shows the clamp at 21 - kRows; releasing on the arrow presses no button and returns false.
  for (int i = 0; i < 40; ++i, now += 30) box.Update(now, 390, 380, true, false, false);
  EXPECT_EQ(box.Scroll, 21 - FileListBox::kRows);
  EXPECT_FALSE(box.LeftRelease(390, 380));

  // A held left button selects the row under the mouse; a row past the last entry reads
  // nothing.
  box.SetEntries({"A.MAP", "B.MAP"});
  // Rows start at y 40 and are 24 high, so y 69 falls in row 1 (B.MAP) and y 165 in row 5, which
  // has no entry and leaves Selected at 1.
  box.Update(now, 100, 40 + 24 + 5, true, false, false);
  EXPECT_EQ(box.ChosenFile(), "B.MAP");
  box.Update(now, 100, 40 + 24 * 5 + 5, true, false, false);
  EXPECT_EQ(box.Selected, 1);
  EXPECT_EQ(box.ChosenFile(), "B.MAP");

  // The held arrow keys move the selection every 60 ms and never past the last entry.
  for (int i = 0; i < 5; ++i, now += 60) box.Update(now, 0, 0, false, false, true);
  EXPECT_EQ(box.Selected, 1);
  // As the two loops show, the last two Update flags are the held up and down keys: five down
  // steps stay on entry 1, five up steps stop at 0.
  for (int i = 0; i < 5; ++i, now += 60) box.Update(now, 0, 0, false, true, false);
  EXPECT_EQ(box.Selected, 0);

  // The buttons.
  EXPECT_TRUE(box.LeftRelease(60, 420));
  EXPECT_EQ(box.Result, FILES_CONFIRMED);
  // Result is set back to FILES_OPEN so the cancel press below is seen on its own; only the
  // confirm button at (60, 420) makes LeftRelease return true.
  box.Result = FILES_OPEN;
  EXPECT_FALSE(box.LeftRelease(210, 420));
  EXPECT_EQ(box.Result, FILES_CANCELLED);
}

TEST(MapNameTest, OnlyShortPlainNamesAreTaken) {
  const struct {
    const char* name;
    bool ok;
  } cases[] = {{"abc", true},
               {"Town_2-b", true},
               {"ABCDEFGHIJKLMNO", true},
               {"ABCDEFGHIJKLMNOPQRST", false},
               {"", false},
               {"..\\x", false},
               {"a/b", false},
               {"a.b", false},
               {"\xA4\x40", false},
               {"a b", false}};
  // A name is taken exactly when MapNameProblem returns an empty message; fifteen letters pass,
  // twenty fail, and dots, slashes, spaces and Big5 bytes are refused.
  for (const auto& c : cases) EXPECT_EQ(MapNameProblem(c.name).empty(), c.ok) << c.name;
}

TEST(CellPaintTest, OneFieldIsWrittenAndTheRestKept) {
  // As the cases show, MakeCell's arguments are the block flag, sound, door, region and event;
  // each case changes one of them and every other field must come through unchanged.
  const uint32_t other = MakeCell(true, 2, 7, 9, 1234);
  struct Case {
    const char* name;
    CellLayer layer;
    int value;
    uint32_t expect;
  };
  const Case cases[] = {
      {"door 3", LAYER_DOOR, 3, MakeCell(true, 2, 3, 9, 1234)},
      {"sound 1", LAYER_SOUND, 1, MakeCell(true, 1, 7, 9, 1234)},
      {"region 31", LAYER_REGION, 31, MakeCell(true, 2, 7, 31, 1234)},
      {"event 16383", LAYER_EVENT, 16383, MakeCell(true, 2, 7, 9, 16383)},
      {"block cleared", LAYER_BLOCK, 0, MakeCell(false, 2, 7, 9, 1234)},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> grid(4 * 3, other);
    // A 2 × 2 rectangle given from its far corner.
    EXPECT_EQ(PaintCells(grid, 4, 3, {2, 1, 1, 0}, c.layer, c.value), 4) << c.name;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) {
        // The rectangle {2, 1, 1, 0} normalises to x 1..2 and y 0..1, the four cells counted
        // above; the grid is row-major, index y * 4 + x.
        const bool inside = x >= 1 && x <= 2 && y <= 1;
        EXPECT_EQ(grid[static_cast<size_t>(y * 4 + x)], inside ? c.expect : other)
            << c.name << " at " << x << "," << y;
      }
  }
}

TEST(CellPaintTest, RectanglesAreClippedToTheGrid) {
  std::vector<uint32_t> grid(3 * 3, 0);
  // In the 3 × 3 grid, {-5, -5, 1, 0} clips to (0,0) and (1,0); {2, 2, 40, 40} to (2,2) alone; {5,
  // 5, 9, 9} lies outside and LAYER_NONE paints nothing, so both give 0.
  EXPECT_EQ(PaintCells(grid, 3, 3, {-5, -5, 1, 0}, LAYER_BLOCK, 1), 2);
  EXPECT_EQ(PaintCells(grid, 3, 3, {2, 2, 40, 40}, LAYER_BLOCK, 1), 1);
  EXPECT_EQ(PaintCells(grid, 3, 3, {5, 5, 9, 9}, LAYER_BLOCK, 1), 0);
  EXPECT_EQ(PaintCells(grid, 3, 3, {0, 0, 2, 2}, LAYER_NONE, 1), 0);
  // The three painted cells are indices 0, 1 and 8 of the row-major grid.
  EXPECT_EQ(grid, (std::vector<uint32_t>{1, 1, 0, 0, 0, 0, 0, 0, 1}));
}

}  // namespace
