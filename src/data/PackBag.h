#pragma once
// What the hero carries: gold, the 120-cell item grid, the quest log, quick slots, skill keys,
// the weapon style and the unspent points; the record is saved whole, byte for byte.
#include <cstddef>
#include <cstdint>

#include "data/ItemCodes.h"

struct GameSession;

struct SlotKey {
  int32_t Content = -1;  // an item index (quick slots) or a skill index (skill keys); −1 empty
  int32_t KeyCode = -1;  // DirectInput key code, −1 unset
  char Label[12] = {};
};
static_assert(sizeof(SlotKey) == 20);

struct PackBagRec {
  int32_t Gold = 0;
  int32_t Cells[120] = {};  // −1 empty, an item index (top-left), or −(top-left) − 100
  int32_t QuestLog[128] = {};
  int32_t QuestCount = 0;
  SlotKey QuickSlots[4];
  int32_t QuickSelected = -1;
  int32_t WeaponStyle = 0;
  SlotKey SkillKeys[8];
  int32_t RightSkillKey = -1, RightSkillValue = 0, LeftSkillKey = -1, LeftSkillValue = 0;
  int32_t SkillPoints = 0;
};
static_assert(sizeof(PackBagRec) == 1268);

constexpr int kBagCells = 120;
constexpr int kBagRows = 5;

// Columns × rows of an item size kind (1 to 4); 1 × 1 for any other kind.
void ItemShape(int kind, int* cols, int* rows);

void InitPackBag(GameSession& game);
// Writes (item ≥ 0) or clears (item −1) one item block on `cells`: 1, or −1 when it does not
// fit or (placing) a cell is taken; the cells are unchanged then.
int PlaceItem(int32_t* cells, int kind, int top_left, int32_t item);
int FindRoom(GameSession& game, int32_t item);
int AddItem(GameSession& game, int32_t item, int mode, int32_t amount, int shop);
int RemoveItem(GameSession& game, int32_t item);
// Gold changes stay within the value limit either way, so a purse never wraps. A script may take
// more than the purse holds (a debt): the purse goes below 0, later gold pays the debt first,
// nothing can be bought until it is paid, and free items are still taken.
void AddGold(GameSession& game, int64_t delta);
// How many items of that index the grid holds.
int BagItemCount(const GameSession& game, int32_t item);
// The trace of a change in the bag: an item (how: pick, box, buy, sell, script, use, drop), the
// gold, a quest entry.
void TraceItem(GameSession& game, int32_t item, int delta, const char* how);
void TraceGold(GameSession& game, int delta);
void TraceQuest(GameSession& game, int32_t number, int delta);
// Whether the hero can use an item now, and if not why: the item panel tells the player.
enum class ItemUse {
  kUsable,
  kNoItem,       // no such item in the table
  kHeroDown,     // the hero has no HP left
  kLevelTooLow,  // below the item's level
  kNoEffect,     // nothing happens when it is used: keys, letters, things to sell
};
ItemUse UseVerdict(GameSession& game, int32_t item);
// 1 used (taken out of the grid, life and magic restored), 0 refused (see UseVerdict) or not
// found. An item that does nothing when used is refused, so a quest item is never used up.
int ConsumeItem(GameSession& game, int32_t item, int cell);
// The rest of a used item's effect on the hero's records (after ConsumeItem returned 1); the
// figure's side (the poison cure) is the caller's.
void UseItem(GameSession& game, int32_t item);
void AddQuest(GameSession& game, int32_t message);
void RemoveQuest(GameSession& game, int32_t message);
int ArrangeBag(GameSession& game);

// An item lifted out of the grid (the item panel's drag). It still belongs to the bag: whatever
// ends the drag other than a landing (a closing panel, a save) puts it back.
struct HeldItem {
  int32_t Item = -1;     // −1: nothing held
  int32_t TopLeft = -1;  // where it came from
};
// Lifts the item whose block covers `cell` out of the grid: false when the cell holds none.
bool LiftItem(GameSession& game, int cell);
// The held item back at its own place, or where FindRoom finds room; true when the bag holds it
// again (or nothing was held).
bool ReturnHeldItem(GameSession& game);
