// Ground items and boxes on a map with no floor: the icon cells, a monster's drop, the reach of a
// pick-up, a full bag, a pending pick-up while the list shrinks, and box numbers and items the
// tables do not know.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "data/BoxState.h"
#include "data/GameSession.h"
#include "data/PackBag.h"
#include "data/Tables.h"
#include "gfx/Device.h"
#include "map/GroundItems.h"
#include "map/Map.h"
#include "platform/Clock.h"
#include "platform/HeadlessHost.h"
#include "support/TempGameRoot.h"
#include "ui/NoticeBar.h"

using namespace platform;

namespace {

// Item indexes of the fixture's table.
constexpr int kPotion = 0, kLetter = 1, kSword = 2;

// Each test gets a headless render device and a map named "D01" with the hero at (100, 100). The
// global item table is replaced by three records, so indexes 0, 1 and 2 stand for type codes 1007,
// 1013 and 2001.
class LootTest : public ::testing::Test {
 protected:
  GameSession game;
  void SetUp() override {
    // The clock and the host window are set before the render device is created. TearDown undoes
    // each step in the reverse order.
    SetClock(&clock_);
    ghWnd = &host_;
    ASSERT_TRUE(CreateRenderDevice());
    // Data.Items is global, so it is saved here and restored in TearDown to leave the table as
    // other tests expect it.
    saved_items_ = Data.Items;
    Data.Items.clear();
    for (int type : {1007, 1013, 2001}) {
      ItemRec r;
      r.TypeCode = type;
      Data.Items.push_back(r);
    }
    InitPackBag(game);
    map_ = std::make_unique<TMAP>("D01", game);
    map_->SetupHero();
    map_->Hero()->PlaceAt(100, 100);
  }
  void TearDown() override {
    map_.reset();
    Data.Items = saved_items_;
    InitPackBag(game);
    ReleaseRenderDevice();
    ghWnd = nullptr;
    SetClock(nullptr);
  }
  std::vector<GroundItem>& Items() { return map_->Content.GroundItems; }
  // Only notices still waiting in the queue are found, not the one being shown.
  bool NoticeQueued(int message) const {
    return std::any_of(map_->Panels.Notices.Queue.begin(), map_->Panels.Notices.Queue.end(),
                       [&](const auto& n) { return n.Message == message; });
  }

  test_support::TempGameRoot root_{"loot"};
  ManualClock clock_{1000};
  HeadlessHost host_;
  std::vector<ItemRec> saved_items_;
  std::unique_ptr<TMAP> map_;
};

// Icons are 75 x 60 cells, six to a row and eight rows to a sheet, 48 items per sheet. For item
// 48: (48 − 1) % 6 = 5 gives left 375, and (48 − 1) / 6 = 7 gives top 420. Item 49 starts sheet 1.
TEST(GroundIcons, CellsOfTheSheet) {
  struct Case {
    int item, left, top, sheet;
  } cases[] = {{1, 0, 0, 0},
               {7, 0, 60, 0},
               {6, 375, 0, 0},
               {48, 375, 420, 0},
               {49, 0, 0, 1},
               // Index 0 has no cell of its own: the sheet's last one, never one left of it.
               {0, 375, 420, 0}};
  for (const Case& c : cases) {
    const RECT r = GroundIcon(c.item);
    EXPECT_EQ(r.left, c.left) << c.item;
    EXPECT_EQ(r.top, c.top) << c.item;
    EXPECT_EQ(r.right - r.left, 75) << c.item;
    EXPECT_EQ(r.bottom - r.top, 60) << c.item;
    EXPECT_EQ(GroundSheet(c.item), c.sheet) << c.item;
  }
}

TEST_F(LootTest, ADropLiesAtTheFootPointAndIsTakenWithin60Pixels) {
  CheckDropItem(*map_, 0, 10, 10);
  CheckDropItem(*map_, 7777, 10, 10);
  EXPECT_TRUE(Items().empty()) << "no drop, or a type code the table lacks, drops nothing";
  // Drop coordinates are truncated: (160.9, 100.7) lands at (160, 100), exactly 60 pixels from the
  // hero. The item dropped at 161 is 61 pixels away.
  CheckDropItem(*map_, 1007, 160.9f, 100.7f);
  CheckDropItem(*map_, 2001, 161, 100);
  ASSERT_EQ(Items().size(), 2u);
  EXPECT_EQ(Items()[0].X, 160);
  EXPECT_EQ(Items()[0].Y, 100);
  EXPECT_EQ(Items()[0].Slot, -1);
  const uint32_t near = Items()[0].Serial, far = Items()[1].Serial;
  // PickUpItem returns 0 when the item is out of reach and 1 when it is within reach.
  EXPECT_EQ(PickUpItem(*map_, far), 0) << "61 pixels away: walk first";
  EXPECT_EQ(PickUpItem(*map_, near), 1) << "exactly 60 pixels away";
  ASSERT_EQ(Items().size(), 1u);
  EXPECT_EQ(Items()[0].Serial, far);
  EXPECT_EQ(game.Bag.Cells[0], kPotion);
}

// Within reach but with no room, PickUpItem still returns 1. The item stays on the floor, the bag
// is unchanged and notice 10051 is queued.
TEST_F(LootTest, AFullBagKeepsTheItemOnTheFloorAndSaysSo) {
  struct Case {
    const char* what;
    int item;
    std::vector<int> taken;  // cells holding a potion
  } cases[] = {
      {"every cell taken", kSword, {}},
      {"the letter only ever goes to cell 1, which is taken", kLetter, {1}},
  };
  for (const Case& c : cases) {
    InitPackBag(game);
    map_->Panels.Notices.Clear();
    Items().clear();
    // An empty list of taken cells means every cell is filled with a potion.
    if (c.taken.empty()) std::fill(std::begin(game.Bag.Cells), std::end(game.Bag.Cells), kPotion);
    for (int cell : c.taken) game.Bag.Cells[cell] = kPotion;
    int32_t before[kBagCells];
    std::copy(std::begin(game.Bag.Cells), std::end(game.Bag.Cells), before);
    GroundItem g;
    g.X = 100;
    g.Y = 100;
    g.Item = c.item;
    const uint32_t serial = AddGroundItem(*map_, g).Serial;
    EXPECT_EQ(PickUpItem(*map_, serial), 1) << c.what;
    EXPECT_EQ(Items().size(), 1u) << c.what;
    EXPECT_TRUE(std::equal(std::begin(game.Bag.Cells), std::end(game.Bag.Cells), before)) << c.what;
    EXPECT_TRUE(NoticeQueued(10051)) << c.what;
  }
}

// Item 6 is placed at x 130, which snaps to 128. Its type is recorded in game.Boxes under its
// slot. The pending pick-up holds the sword by serial, so removing the slot-5 item first shrinks
// the list but ArriveAtItem still finds the sword. Both slots end marked -1 and PickItem is reset
// to 0.
TEST_F(LootTest, APendingPickUpHoldsItsItemWhileTheListShrinks) {
  LoadBox(*map_, "ITEM", 40, 40, 5, 0, kPotion, 0, 0);
  LoadBox(*map_, "ITEM", 130, 100, 6, 0, kSword, 0, 0);
  ASSERT_EQ(Items().size(), 2u);
  EXPECT_EQ(Items()[1].X, 128) << "placed on the 32-pixel step";
  EXPECT_EQ(game.Boxes[6], kSword);
  map_->Loot.PickItem = Items()[1].Serial;
  PickItemBySlot(*map_, 5);
  ArriveAtItem(*map_);
  EXPECT_TRUE(Items().empty());
  EXPECT_EQ(game.Bag.Cells[0], kSword);
  EXPECT_EQ(game.Boxes[5], -1);
  EXPECT_EQ(game.Boxes[6], -1);
  EXPECT_EQ(map_->Loot.PickItem, 0u);
}

TEST_F(LootTest, SlotsOutsideTheTableAndUnknownItemsPlaceNothing) {
  game.Boxes[8] = -1;
  struct Case {
    const char* what;
    int slot, item;
  } cases[] = {{"slot 2000", 2000, kPotion},
               {"slot -1", -1, kPotion},
               {"an unknown item", 7, -1},
               {"a slot taken before", 8, kPotion}};
  // Slots 2000 and -1, item -1 and a slot already marked -1 each leave the ground list empty.
  for (const Case& c : cases) LoadBox(*map_, "ITEM", 0, 0, c.slot, 0, c.item, 0, 0);
  EXPECT_TRUE(Items().empty());
  EXPECT_EQ(game.Boxes[7], 0) << "an unknown item does not mark its slot taken for ever";
  // An unknown slot for PickItemBySlot and a negative id for OpenBoxById are expected to change
  // nothing.
  PickItemBySlot(*map_, 2000);
  OpenBoxById(*map_, -5);
  // A box whose slot was taken is placed open and stays taken.
  LoadBox(*map_, "Box001", 64, 64, 8, 0, kPotion, 0, 0);
  ASSERT_EQ(map_->Content.Boxes.size(), 1u);
  EXPECT_EQ(game.Boxes[8], -1);
  // A box loaded into a slot already marked -1 is placed open, so OpenBoxTarget gives 0 for it.
  EXPECT_EQ(OpenBoxTarget(*map_, *map_->Content.Boxes[0]), 0);
}

}  // namespace
