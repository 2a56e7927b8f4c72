// The item panel's rules without a screen: where the controls are, the thumb, the icon cells,
// the tooltip's lines and an item landing on the grid (placed, swapped or sent back).
#include <gtest/gtest.h>

#include <algorithm>

#include "data/PackBag.h"
#include "data/Tables.h"
#include "ui/ItemPanel.h"

namespace {

TEST(ItemPanelRules, ControlsThumbAndIcons) {
  struct Spot {
    int x, y, offset, control;
  } spots[] = {
      {180, 295, 0, ITEM_SCROLL_LEFT}, {616, 361, 0, ITEM_SCROLL_RIGHT},
      {237, 573, 0, ITEM_ARRANGE},     {230, 259, 0, ITEM_THUMB},
      {250, 265, 5, ITEM_THUMB},       {235, 275, 0, ITEM_CELL},
      {286, 326, 0, ITEM_CELL},        {287, 326, 0, ITEM_NONE},
      {515, 550, 0, ITEM_CELL + 29},   {291, 331, 0, ITEM_CELL + 6},
      {100, 100, 0, ITEM_NONE},
  };
  for (const Spot& s : spots)
    EXPECT_EQ(ItemControlAt(s.x, s.y, s.offset), s.control) << s.x << "," << s.y;
  EXPECT_EQ(ThumbX(0), 230);
  EXPECT_EQ(ThumbX(90), 552);
  for (auto [mouse, offset] : {std::pair{0, 0}, {230, 0}, {300, 15}, {552, 85}, {600, 90}})
    EXPECT_EQ(ThumbOffset(mouse), offset) << mouse;
  struct Icon {
    int type, kind, left, top, right, bottom;
  } icons[] = {{1001, 1, 0, 0, 38, 38},
               {1014, 1, 0, 38, 38, 76},
               {2010, 2, 110, 220, 220, 330},
               {3001, 3, 0, 0, 110, 166},
               {4002, 4, 38, 0, 76, 110}};
  for (const Icon& i : icons) {
    const ItemIcon got = PanelIcon(i.type);
    EXPECT_EQ(got.Kind, i.kind) << i.type;
    EXPECT_EQ(got.Src.left, i.left) << i.type;
    EXPECT_EQ(got.Src.top, i.top) << i.type;
    EXPECT_EQ(got.Src.right, i.right) << i.type;
    EXPECT_EQ(got.Src.bottom, i.bottom) << i.type;
  }
}

TEST(ItemPanelRules, TooltipLinesAreCutAt24BytesAndSixteenLines) {
  EXPECT_EQ(TooltipLines("a\rbb"), (std::vector<std::string>{"a", "bb"}));
  EXPECT_EQ(TooltipLines(std::string(30, 'x')), (std::vector<std::string>{std::string(24, 'x')}));
  std::string many;
  for (int i = 0; i < 20; ++i) many += "l\r";
  EXPECT_EQ(TooltipLines(many).size(), 16u);
}

// A pack's UTF-8 descriptions are wrapped at 24 columns without losing a word or splitting a
// character; Big5 lines are still cut, but never inside a character.
TEST(ItemPanelRules, TooltipLinesKeepWholeCharactersAndWords) {
  using platform::TextEncoding;
  struct Case {
    TextEncoding enc;
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {TextEncoding::kUtf8,
       "A plain iron sword, good for a beginner\rAttack +5",
       {"A plain iron sword, good", "for a beginner", "Attack +5"}},
      {TextEncoding::kUtf8,
       "+5 精铁长剑：锋利的长剑，适合新手",
       {"+5 精铁长剑：锋利的长", "剑，适合新手"}},
      {TextEncoding::kBig5, std::string(23, 'a') + "\xAA\xF8", {std::string(23, 'a')}},
  };
  for (const Case& c : cases) EXPECT_EQ(TooltipLines(c.text, c.enc), c.lines) << c.text;
}

class LandingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Data.Items;
    Data.Items.clear();
    for (int type : {1001, 2001, 3001, 4001}) {
      ItemRec r;
      r.TypeCode = type;
      Data.Items.push_back(r);
    }
    std::fill(std::begin(cells_), std::end(cells_), -1);
  }
  void TearDown() override { Data.Items = saved_; }
  void Put(int item, int at) { ASSERT_EQ(PlaceItem(cells_, Data.Items[item].Kind(), at, item), 1); }

  std::vector<ItemRec> saved_;
  int32_t cells_[kBagCells];
};

// Items: 0 is 1 x 1, 1 is 2 x 2, 2 is 2 x 3, 3 is 1 x 2. A lifted item lands by top-left.
TEST_F(LandingTest, PlacedSwappedOrLeftAlone) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> bag;  // (item, top-left), the lifted one first
    int target;
    bool lands;
    std::vector<std::pair<int, int>> after;  // (cell, value)
  } cases[] = {
      {"onto an empty cell", {{0, 0}}, 12, true, {{12, 0}, {0, -1}}},
      {"a 2 x 3 item cannot start in row 3", {{2, 0}}, 3, false, {{0, 2}, {3, -1}}},
      {"a 1 x 1 item swaps with a 1 x 2 item",
       {{0, 0}, {3, 10}},
       11,
       true,
       {{10, 0}, {0, 3}, {1, -100}}},
      {"a 2 x 2 item cannot take a 1 x 1 item's place in row 4",
       {{0, 4}, {1, 10}},
       10,
       false,
       {{4, 0}, {10, 1}}},
  };
  for (const Case& c : cases) {
    std::fill(std::begin(cells_), std::end(cells_), -1);
    for (auto [item, at] : c.bag) Put(item, at);
    const auto [lifted, from] = c.bag.front();
    int32_t before[kBagCells];
    std::copy(std::begin(cells_), std::end(cells_), before);
    ASSERT_EQ(PlaceItem(cells_, Data.Items[lifted].Kind(), from, -1), 1);
    const bool landed = LandItem(cells_, lifted, from, c.target);
    EXPECT_EQ(landed, c.lands) << c.what;
    if (!landed) {
      // Sent back: the caller returns it; the cells were not touched by the try.
      ASSERT_EQ(PlaceItem(cells_, Data.Items[lifted].Kind(), from, lifted), 1);
      EXPECT_TRUE(std::equal(std::begin(cells_), std::end(cells_), before)) << c.what;
    }
    for (auto [cell, value] : c.after) EXPECT_EQ(cells_[cell], value) << c.what << " cell " << cell;
  }
}

}  // namespace
