/*
 * Keeps the hero's bag grid. Each cell holds -1 when empty, an item number at an item's top-left
 * cell, or -(top-left)-100 at every other cell the item covers, so any cell leads back to its
 * item. PlaceItem writes that grid for every placing and removing here and changes nothing when a
 * placement fails. Using an item is split in three: UseVerdict decides, ConsumeItem spends HP, MP
 * and the item, and UseItem applies the rest.
 */
#include "data/PackBag.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <vector>

#include "audio/SoundBank.h"
#include "data/CharPoints.h"
#include "data/GameSession.h"
#include "data/SkillCatalogue.h"
#include "data/Tables.h"
#include "platform/KeyCodes.h"
#include "platform/Log.h"

// Kind 2 is 2 × 2, kind 3 is 2 columns × 3 rows, kind 4 is 1 column × 2 rows, and any other kind
// is 1 × 1.
void ItemShape(int kind, int* cols, int* rows) {
  switch (kind) {
    case 2:
      *cols = 2, *rows = 2;
      break;
    case 3:
      *cols = 2, *rows = 3;
      break;
    case 4:
      *cols = 1, *rows = 2;
      break;
    default:
      *cols = 1, *rows = 1;
      break;
  }
}

namespace {
int KindOf(int32_t item) {
  const ItemRec* r = ItemAt(item);
  return r ? r->Kind() : 0;
}
bool Fits(int kind, int t) {
  int c, r;
  ItemShape(kind, &c, &r);
  // Cells run down a column of kBagRows and then on to the next, so t % kBagRows is the row. The
  // item may not run past the column's bottom, and its last covered cell must be inside the bag.
  return t >= 0 && (t % kBagRows) + r <= kBagRows && t + kBagRows * (c - 1) + (r - 1) < kBagCells;
}
}  // namespace

void InitPackBag(GameSession& game) {
  game.Bag = {};
  game.Held = {};
  std::fill(std::begin(game.Bag.Cells), std::end(game.Bag.Cells), -1);
  for (int i = 0; i < 4; ++i) {
    game.Bag.QuickSlots[i] = SlotKey{};
    // The 0xFF fill stays in the bytes after the NUL that snprintf writes, so each label is "1" to
    // "4" followed by 0xFF bytes.
    std::memset(game.Bag.QuickSlots[i].Label, 0xFF, sizeof game.Bag.QuickSlots[i].Label);
    std::snprintf(game.Bag.QuickSlots[i].Label, sizeof game.Bag.QuickSlots[i].Label, "%d", i + 1);
  }
  game.Bag.QuickSelected = -1;
  for (int i = 0; i < 8; ++i) {
    game.Bag.SkillKeys[i] = SlotKey{};
    std::memset(game.Bag.SkillKeys[i].Label, 0xFF, sizeof game.Bag.SkillKeys[i].Label);
    std::snprintf(game.Bag.SkillKeys[i].Label, sizeof game.Bag.SkillKeys[i].Label, "F%d", i + 1);
  }
  game.Bag.RightSkillKey = game.Bag.LeftSkillKey = -1;
  game.Bag.SkillKeys[0].KeyCode = DIK_F1;
  game.Bag.SkillKeys[0].Content = FindSkill(game, BasicStrike(game.HeroIndex));
}

int PlaceItem(int32_t* cells, int kind, int t, int32_t item) {
  int c = 1, r = 1;
  if (kind >= 1 && kind <= 4) ItemShape(kind, &c, &r);
  if (t < 0 || (t % kBagRows) + r > kBagRows || t + kBagRows * (c - 1) + (r - 1) >= kBagCells)
    return -1;
  // Works on a copy and writes it back only when every cell was free, so a placement that collides
  // leaves the bag as it was.
  int32_t copy[kBagCells];
  std::memcpy(copy, cells, sizeof copy);
  for (int i = 0; i < c; ++i)
    for (int j = 0; j < r; ++j) {
      int32_t& cell = copy[t + kBagRows * i + j];
      // Removing clears every covered cell whatever it held; placing needs each cell to be -1.
      if (item == -1) {
        cell = -1;
      } else {
        if (cell != -1) return -1;
        // Example: an item at t = 7 marks its other cells -107, and LiftItem turns -107 back into
        // 7.
        cell = -t - 100;
      }
    }
  copy[t] = item;
  std::memcpy(cells, copy, sizeof copy);
  return 1;
}

int FindRoom(GameSession& game, int32_t item) {
  const ItemRec* rec = ItemAt(item);
  if (!rec) return -2;
  // These types are given cell 1 without any look at whether it is free.
  if (AlwaysInCellOne(rec->TypeCode)) return 1;
  const int kind = rec->Kind();
  int c, r;
  ItemShape(kind, &c, &r);
  for (int t = 0; t < kBagCells; ++t) {
    // Only a free cell can be a top-left, and then every cell of the shape must be free too; the
    // first such t wins.
    if (game.Bag.Cells[t] != -1 || !Fits(kind, t)) continue;
    bool empty = true;
    for (int i = 0; i < c && empty; ++i)
      for (int j = 0; j < r && empty; ++j) empty = game.Bag.Cells[t + kBagRows * i + j] == -1;
    if (empty) return t;
  }
  return -1;
}

int AddItem(GameSession& game, int32_t item, int mode, int32_t amount, int shop) {
  const ItemRec* rec = ItemAt(item);
  if (!rec) return mode == 1 ? 0 : -2;  // an item outside the table is ignored
  // Mode 1 takes the item for `amount` gold: -1 when short of money, 0 when there is no room, 1
  // when placed and paid. An item with a GoldValue is turned into gold instead of being placed.
  if (mode == 1) {
    if (rec->GoldValue != 0) {
      AddGold(game, rec->GoldValue);
      return 1;
    }
    // A free item (amount 0) is never refused for money, whatever the purse holds.
    if (amount > 0 && game.Bag.Gold < amount) return -1;
    const int t = FindRoom(game, item);
    if (t < 0) return 0;
    if (PlaceItem(game.Bag.Cells, rec->Kind(), t, item) != 1) return 0;
    game.Bag.Gold -= amount;
    return 1;
  }
  // In the other modes, amount -1 removes one of the item. Otherwise a shop entry must name `shop`
  // with a thousands part of 2 or more (2003 for shop 3, not 1003), and then amount gold is added;
  // -2 when no entry does.
  if (amount == -1) return RemoveItem(game, item);
  for (int32_t e : rec->Shop)
    if (e % 1000 == shop && e / 1000 >= 2) {
      AddGold(game, amount);
      return 1;
    }
  return -2;
}

void AddGold(GameSession& game, int64_t delta) {
  // The sum is taken in 64 bits and cut to ±kValueLimit, so no delta can overflow the purse.
  game.Bag.Gold = static_cast<int32_t>(
      std::clamp<int64_t>(int64_t{game.Bag.Gold} + delta, -kValueLimit, kValueLimit));
}

int BagItemCount(const GameSession& game, int32_t item) {
  if (item < 0) return 0;
  // Only top-left cells hold item numbers, so this counts items, not covered cells.
  return static_cast<int>(std::count(std::begin(game.Bag.Cells), std::end(game.Bag.Cells), item));
}

int RemoveItem(GameSession& game, int32_t item) {
  // A negative item matches nothing, so empty and covered cells are never cleared here; the first
  // top-left holding the item is removed.
  for (int t = 0; t < kBagCells; ++t)
    if (game.Bag.Cells[t] == item && item >= 0)
      return PlaceItem(game.Bag.Cells, KindOf(item), t, -1) == 1 ? 1 : 0;
  return 0;
}

namespace {
// What an item may do when used; one that has none of these does nothing. (The portal scroll's
// use is its type code's.)
constexpr int32_t ItemRec::*kUseEffects[] = {
    &ItemRec::Life,     &ItemRec::Magic,      &ItemRec::AtkBonus, &ItemRec::DefBonus,
    &ItemRec::HitBonus, &ItemRec::CurePoison, &ItemRec::GoldValue};
}  // namespace

ItemUse UseVerdict(GameSession& game, int32_t item) {
  const ItemRec* rec = ItemAt(item);
  if (!rec) return ItemUse::kNoItem;
  // The checks run in this order, so a downed hero gets kHeroDown even for an item with no effect.
  if (game.Hero.HP <= 0) return ItemUse::kHeroDown;
  const bool effect = rec->TypeCode == kPortalScrollType ||
                      std::any_of(std::begin(kUseEffects), std::end(kUseEffects),
                                  [rec](int32_t ItemRec::*field) { return rec->*field != 0; });
  // Nothing to do says more than a level: a key is no use at any level.
  if (!effect) return ItemUse::kNoEffect;
  if (game.Hero.Level < rec->Level) return ItemUse::kLevelTooLow;
  return ItemUse::kUsable;
}

int ConsumeItem(GameSession& game, int32_t item, int cell) {
  // ConsumeItem changes only HP, MP and the bag; the rate bonuses, gold and portal request are
  // UseItem's, which runs no verdict of its own.
  if (UseVerdict(game, item) != ItemUse::kUsable) return 0;
  const ItemRec* rec = ItemAt(item);
  if (rec->TypeCode == kPortalScrollType) return 1;
  int at = -1;
  // Cell -1 takes the first top-left holding the item; any other cell must be that item's
  // top-left.
  if (cell == -1) {
    for (int t = 0; t < kBagCells && at < 0; ++t)
      if (game.Bag.Cells[t] == item) at = t;
  } else if (cell >= 0 && cell < kBagCells && game.Bag.Cells[cell] == item) {
    at = cell;
  }
  if (at < 0) return 0;
  // Life and Magic raise HP and MP only up to their maxima.
  game.Hero.HP = std::min(game.Hero.HP + rec->Life, game.Hero.MaxHP);
  game.Hero.MP = std::min(game.Hero.MP + rec->Magic, game.Hero.MaxMP);
  PlaceItem(game.Bag.Cells, rec->Kind(), at, -1);
  return 1;
}

void UseItem(GameSession& game, int32_t item) {
  const ItemRec* rec = ItemAt(item);
  if (!rec) return;
  if (rec->AtkBonus) game.Hero.AtkRate += rec->AtkBonus;
  if (rec->DefBonus) game.Hero.DefRate += rec->DefBonus;
  if (rec->HitBonus) game.Hero.HitRate += rec->HitBonus;
  // Money in the bag (a money item is turned into gold when taken, so only an old save holds
  // one) is spent into the purse.
  if (rec->GoldValue) {
    const int32_t gold = game.Bag.Gold;
    AddGold(game, rec->GoldValue);
    // The trace gets the change after the clamp: 9,999,990 gold plus 100 traces 10.
    TraceGold(game, game.Bag.Gold - gold);
  }
  if (rec->TypeCode == kPortalScrollType) {
    game.PortalRequest = 1;
    PlayWave(GetNumberedSound(rec->UseSound, 0), 0);
  } else {
    game.PortalRequest = 0;
  }
}

void AddQuest(GameSession& game, int32_t message) {
  if (game.Bag.QuestCount >= 0 && game.Bag.QuestCount < 128)
    game.Bag.QuestLog[game.Bag.QuestCount++] = message;
}

void RemoveQuest(GameSession& game, int32_t message) {
  int32_t kept[128];
  int n = 0;
  // Drops every copy of the message and every entry not above 0, packs the rest to the front and
  // zeroes the tail. A count outside 0 to 128 is read as clamped.
  for (int i = 0; i < std::clamp(game.Bag.QuestCount, 0, 128); ++i)
    if (game.Bag.QuestLog[i] != message && game.Bag.QuestLog[i] > 0)
      kept[n++] = game.Bag.QuestLog[i];
  std::fill(std::begin(game.Bag.QuestLog), std::end(game.Bag.QuestLog), 0);
  std::copy(kept, kept + n, game.Bag.QuestLog);
  game.Bag.QuestCount = n;
}

int ArrangeBag(GameSession& game) {
  int32_t sorted[kBagCells];
  std::memcpy(sorted, game.Bag.Cells, sizeof sorted);
  // Sorting puts every negative (empty or covered) value first, so the items land packed from cell
  // 0 in number order.
  std::sort(std::begin(sorted), std::end(sorted));
  int32_t grid[kBagCells];
  std::fill(std::begin(grid), std::end(grid), -1);
  int n = 0;
  for (int32_t v : sorted)
    if (v >= 0) grid[n++] = v;
  std::deque<int32_t> queue[5];
  // a becomes the first cell that a 2 × 2, 2 × 3 or 1 × 2 item left empty; those items wait in
  // queues by kind, each in number order.
  int a = -1;
  for (int i = 0; i < kBagCells; ++i) {
    if (grid[i] < 0) continue;
    const int kind = KindOf(grid[i]);
    if (kind >= 2 && kind <= 4) {
      queue[kind].push_back(grid[i]);
      grid[i] = -1;
      if (a < 0) a = i;
    }
  }
  // The 1 × 1 items stay where the sort put them; the rest is laid out from the next column.
  if (a < 0) a = 0;
  // Rounds a up to a column start: 0 stays 0, 5 stays 5 and 6 becomes 10.
  a = (a + 4) / 5 * 5;
  auto place = [&](int kind, int at) {
    return PlaceItem(grid, kind, at, queue[kind].front()) == 1;
  };
  for (;;) {
    const int row = a % 5, next = a - row + 5;
    // A 2 × 3 item starts a column pair at row 0 (cells a to a+2 and a+5 to a+7). Rows 3 and 4 of
    // the pair take a 2 × 2 at a+3, or up to two 1 × 2 items at a+3 and a+8; otherwise they stay
    // empty and a jumps two columns.
    if (!queue[3].empty()) {
      if (row != 0) a = next;
      if (!place(3, a)) return 0;
      queue[3].pop_front();
      if (!queue[2].empty()) {
        if (!place(2, a + 3)) return 0;
        queue[2].pop_front();
        a += 8;
      } else if (!queue[4].empty()) {
        if (!place(4, a + 3)) return 0;
        queue[4].pop_front();
        if (!queue[4].empty()) {
          if (!place(4, a + 8)) return 0;
          queue[4].pop_front();
        }
        a += 8;
      } else {
        a += 10;
      }
    } else if (!queue[2].empty()) {
      // 2 × 2 items stack in column pairs. From a = 0 the first goes to 0 and a moves to 1, then
      // to 2 for the second, and a = 8 sends the next to 10; row 4 stays empty.
      int step = 1;
      if (row == 1) {
        a += 1;
        step = 6;
      } else if (row == 3 || row == 4) {
        a = next;
      }
      if (!place(2, a)) return 0;
      queue[2].pop_front();
      a += step;
    } else if (!queue[4].empty()) {
      // From a, the first empty cell in row 0 or 2 (where a 1 × 2 item fits), looking at the
      // next such row each time; a itself is taken when it is in row 0 or 2.
      int at = a;
      while (at < kBagCells && at % 5 != 0 && at % 5 != 2) {
        const int candidate = at % 5 == 1 ? at + 1 : at - at % 5 + 5;
        if (candidate < kBagCells && grid[candidate] == -1) {
          at = candidate;
          break;
        }
        at = candidate + 1;
      }
      // A placement that collides or runs out of cells returns 0 before Cells is written, so the
      // bag keeps its old layout.
      if (at >= kBagCells || !place(4, at)) return 0;
      queue[4].pop_front();
      a = at + 1;
    } else {
      std::memcpy(game.Bag.Cells, grid, sizeof grid);
      return 1;
    }
  }
}

bool LiftItem(GameSession& game, int cell) {
  if (cell < 0 || cell >= kBagCells || game.Held.Item >= 0) return false;
  int32_t v = game.Bag.Cells[cell];
  // A covered cell leads to its top-left, so lifting from any part of an item lifts all of it.
  const int top = v <= -100 ? -v - 100 : cell;
  if (top < 0 || top >= kBagCells) return false;
  v = game.Bag.Cells[top];
  if (v < 0 || PlaceItem(game.Bag.Cells, KindOf(v), top, -1) != 1) return false;
  game.Held = {v, top};
  return true;
}

bool ReturnHeldItem(GameSession& game) {
  // Held is cleared before placing, so on false the item is neither held nor in the bag.
  const HeldItem h = game.Held;
  if (h.Item < 0) return true;
  game.Held = {};
  const int kind = KindOf(h.Item);
  // The item goes back to the cell it was lifted from first, then to the first room FindRoom
  // finds.
  if (PlaceItem(game.Bag.Cells, kind, h.TopLeft, h.Item) == 1) return true;
  const int t = FindRoom(game, h.Item);
  if (t >= 0 && PlaceItem(game.Bag.Cells, kind, t, h.Item) == 1) return true;
  platform::LogProblem("bag: item %d was held with no room left to put it back\n", h.Item);
  return false;
}
