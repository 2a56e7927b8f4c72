#pragma once
// Items lying on the map and treasure boxes: what a monster drops, what the hero picks up, what a
// dungeon keeps between visits. Combat calls the drop; the hero's walk calls the pick-up.
#include <cstdint>
#include <string>
#include <vector>

#include "data/SaveGame.h"
#include "gfx/TObj.h"

class TMAP;
class HumanAnm;
struct ItemRec;

// The hero's pending click action that opens a box (its AttackID).
constexpr int32_t kAttackOpenBox = 1000;
// Ground item pictures: 75 × 60 cells of "Data\Panel\SItem.tga", six a row, 48 a sheet.
constexpr int kGroundIconW = 75, kGroundIconH = 60;
// Picking up reaches 60 pixels from the item's point; a box answers within its reach.
constexpr int kPickReach2 = 3600;
constexpr int kBoxReach2 = 22500;

// The icon cell of an item index on its sheet. Index 0 would fall left of the sheet: it takes
// the sheet's last cell.
platform::RECT GroundIcon(int item);
int GroundSheet(int item);

// What the map keeps of its items beyond the list itself: the hovered ones and the hero's
// pending pick-up or box, held as the item's serial and the box figure, never as a place in a
// list that shifts.
struct LootState {
  uint32_t HoverItem = 0;           // serial of the ground item under the mouse, 0 none
  HumanAnm* HoverFigure = nullptr;  // the box figure under the mouse
  uint32_t PickItem = 0;            // the ground item the hero walks to, 0 none
  HumanAnm* PendingBox = nullptr;   // the box the hero walks to
  uint32_t NextSerial = 1;
  std::vector<TObj> Sprites;  // the frame's draw records of the ground items
  // The map's content went: nothing hovered or pending.
  void Forget();
};

// A dying monster's chosen drop (a type code, 0 for none) falls at its foot point.
void CheckDropItem(TMAP& map, int type_code, float foot_x, float foot_y);
// Appends a ground item (its serial and tick given here); returns it.
GroundItem& AddGroundItem(TMAP& map, GroundItem g);
// Gives the items loaded from a dungeon's file their serials.
void NumberGroundItems(TMAP& map);

// The box command: a box figure (any animation but "ITEM") or a scripted ground item in slot
// `slot` holding `item`. Slots outside 0-1999 and unknown items place nothing.
void LoadBox(TMAP& map, const std::string& anm, int x, int y, int slot, int dir, int item,
             int sound, int box_no);
// openbox: the first box with that id opens. pickitem: the first ground item of the slot goes
// (not into the bag). Both name HoverBox as the game did.
void OpenBoxById(TMAP& map, int id);
void PickItemBySlot(TMAP& map, int slot);

// The world draw's first step: the ground items on screen into the draw list, the hovered one
// chosen.
void AddGroundItems(TMAP& map);

// The hero's tries: 1 when close enough (whatever then happened), 0 when it must walk first.
int PickUpItem(TMAP& map, uint32_t serial);
int OpenBoxTarget(TMAP& map, HumanAnm& box);
// A left click with a box or ground item under the mouse: opens, picks up or sends the hero.
// False when neither is under the mouse.
bool ClickLoot(TMAP& map);
// The end of the hero's walk: the pending pick-up is tried once more and forgotten.
void ArriveAtItem(TMAP& map);
// The walk reached (or ran into) its goal with a box pending: true when it opened.
bool ArriveAtBox(TMAP& map);
// "[BOX %04d]" of the map's _MAN.SCP.
void RunBoxSection(TMAP& map, int box_no);
// The notice of an item gained (none for the purse).
void TellItemGain(TMAP& map, const ItemRec& rec);
// The bag-full warning: the sound and message 10051.
void BagFullNotice(TMAP& map);
