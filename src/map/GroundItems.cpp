/*
 * Keeps the map's ground items and treasure boxes: drops and script commands add items, each
 * numbered with a serial from LootState, and each frame AddGroundItems builds draw records for
 * those on screen and notes the one under the mouse. A click either acts at once when the hero is
 * in reach, or stores the item's serial or the box figure as pending and starts a walk;
 * ArriveAtItem and ArriveAtBox try again on arrival. Pending and hovered entries are looked up
 * again in the current lists before use, since items are erased and content is released between
 * frames. A box slot's contents live in the session's Boxes array, where -1 marks a slot already
 * taken.
 */
#include "map/GroundItems.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>

#include "anim/ActionCode.h"
#include "anim/Movement.h"
#include "audio/SoundBank.h"
#include "data/BoxState.h"
#include "data/ItemCodes.h"
#include "data/PackBag.h"
#include "data/Tables.h"
#include "gfx/Cursor.h"
#include "map/Map.h"
#include "map/ScriptDriver.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Mouse.h"
#include "platform/Trace.h"
#include "ui/NoticeBar.h"

namespace {

// Six icons a row and 48 a sheet give eight rows of cells on each sheet.
constexpr int kIconsPerRow = 6;
constexpr int kIconsPerSheet = 48;
// How long the bag-full message stays up, in milliseconds.
constexpr uint32_t kBagFullMs = 1000;

bool ValidSlot(int slot) {
  return slot >= 0 && slot < kBoxSlots;
}

// Only the first bad slot is reported: the static flag silences every later call, whatever the
// command.
void SayBadSlot(const char* command, int slot) {
  static bool said = false;
  if (said) return;
  said = true;
  platform::LogProblem("script: %s names box %d; boxes are numbered 0-%d, so it is ignored\n",
                       command, slot, kBoxSlots - 1);
}

// Serial 0 means none, so it matches nothing; when index is given it receives the item's list
// position.
GroundItem* FindSerial(TMAP& map, uint32_t serial, int* index = nullptr) {
  if (serial == 0) return nullptr;
  auto& list = map.Content.GroundItems;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].Serial == serial) {
      if (index) *index = static_cast<int>(i);
      return &list[i];
    }
  return nullptr;
}

// Erases every item with that serial and clears a hover or pending pick-up that names it, so no
// stale serial outlives the item.
void RemoveSerial(TMAP& map, uint32_t serial) {
  auto& list = map.Content.GroundItems;
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const GroundItem& g) { return g.Serial == serial; }),
             list.end());
  if (map.Loot.PickItem == serial) map.Loot.PickItem = 0;
  if (map.Loot.HoverItem == serial) map.Loot.HoverItem = 0;
}

void PlayPickSound(int sound) {
  // A sound number below 1 falls back to the default pick sound.
  PlayWave(GetNumberedSound(sound < 1 ? kDefaultPickSound : sound, 0), 0);
}

// One item into the bag: 1 when it went in (gold counts), the trace written and the gain told.
int TakeIntoBag(TMAP& map, int item, const char* how) {
  GameSession& game = map.Session;
  const ItemRec* rec = ItemAt(item);
  if (!rec) return 0;
  // Gold before the add, so the gain is the difference: 250 before and 300 after traces and tells
  // 50.
  const int32_t gold = game.Bag.Gold;
  const int r = AddItem(game, item, 1, 0, 0);
  // Any result other than 1 is passed back unchanged, with nothing traced or told.
  if (r != 1) return r;
  if (rec->GoldValue != 0) {
    TraceGold(game, game.Bag.Gold - gold);
    // No gold notice when the gold did not change.
    if (game.Bag.Gold != gold)
      map.Panels.Notices.PushGain(game.Texts.Message, kGainGoldMessage, game.Bag.Gold - gold);
  } else {
    TraceItem(game, item, 1, how);
    TellItemGain(map, *rec);
  }
  return 1;
}

bool InReach(const HumanAnm& hero, const GroundItem& g) {
  // The squared distance is held in 64 bits; with kPickReach2 = 3600, dx 36 and dy 48 give exactly
  // 3600 and still count as in reach.
  const int64_t dx = static_cast<int>(hero.PosX) - g.X, dy = static_cast<int>(hero.PosY) - g.Y;
  return dx * dx + dy * dy <= kPickReach2;
}

// A box pointer is used only when it matches one of the map's current boxes; a figure from
// released content no longer matches.
bool KnownBox(const TMAP& map, const HumanAnm* box) {
  if (!box) return false;
  for (const auto& b : map.Content.Boxes)
    if (b.get() == box) return true;
  return false;
}

void OpenAndTrace(GameSession& game, HumanAnm& box) {
  box.OpenBox(game.Boxes);
  TraceEvent("box", ", \"slot\": " + std::to_string(box.ID));
}

}  // namespace

void LootState::Forget() {
  HoverItem = 0;
  HoverFigure = nullptr;
  PickItem = 0;
  PendingBox = nullptr;
  Sprites.clear();
}

platform::RECT GroundIcon(int item) {
  // Items count from 1: item 1 is cell 0 and item 49 is cell 0 of sheet 1. Cell 7 sits in column
  // 1, row 1, so its left is 75 and its top 60.
  const int cell = item >= 1 ? (item - 1) % kIconsPerSheet : kIconsPerSheet - 1;
  const int left = (cell % kIconsPerRow) * kGroundIconW, top = (cell / kIconsPerRow) * kGroundIconH;
  return {left, top, left + kGroundIconW, top + kGroundIconH};
}

int GroundSheet(int item) {
  return item >= 1 ? (item - 1) / kIconsPerSheet : 0;
}

GroundItem& AddGroundItem(TMAP& map, GroundItem g) {
  // Each added item takes the next serial and the current map time as its drop tick.
  g.Serial = map.Loot.NextSerial++;
  g.DropTick = map.Now;
  map.Content.GroundItems.push_back(g);
  return map.Content.GroundItems.back();
}

void NumberGroundItems(TMAP& map) {
  // Only items still at serial 0 are numbered, so a second call leaves the numbered ones as they
  // are.
  for (GroundItem& g : map.Content.GroundItems)
    if (g.Serial == 0) {
      g.Serial = map.Loot.NextSerial++;
      g.DropTick = map.Now;
    }
}

void CheckDropItem(TMAP& map, int type_code, float foot_x, float foot_y) {
  // A type code of 0 or below means no drop, and an unknown type places nothing.
  if (type_code <= 0) return;
  const int item = FindItemIndex(type_code);
  const ItemRec* rec = ItemAt(item);
  if (!rec) return;
  GroundItem g;
  g.X = static_cast<int32_t>(foot_x);
  g.Y = static_cast<int32_t>(foot_y);
  g.Item = item;
  // Slot -1 ties the dropped item to no box slot, so picking it up changes no Boxes entry.
  g.Slot = -1;
  AddGroundItem(map, g);
  PlayWave(GetNumberedSound(rec->FallSound, 0), 0);
  TraceEvent("item", ", \"type\": " + std::to_string(type_code) + ", \"index\": " +
                         std::to_string(item) + ", \"count\": 0, \"delta\": 0, \"how\": \"drop\"" +
                         ", \"x\": " + std::to_string(g.X) + ", \"y\": " + std::to_string(g.Y));
}

void LoadBox(TMAP& map, const std::string& anm, int x, int y, int slot, int dir, int item,
             int sound, int box_no) {
  if (!ValidSlot(slot)) return SayBadSlot("loadbox", slot);
  // An unknown item places nothing: marking the slot would make it taken for ever.
  if (!ItemAt(item)) return;
  // The position snaps down to a multiple of 32: x 70 places at 64.
  const float px = static_cast<float>(x & ~31), py = static_cast<float>(y & ~31);
  std::string upper = anm;
  // The name is compared in upper case, so "item", "Item" and "ITEM" all mean a ground item.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper != "ITEM") {
    auto box = std::make_unique<HumanAnm>(anm.c_str());
    box->ID = slot;
    box->PlaceAt(px, py);
    box->PosZ = 0;
    box->DataPtr->SoundNo = sound;
    box->DataPtr->BoxNo = box_no;
    // The direction is wrapped into 0-7 even when negative: -1 becomes 7.
    const int d = ((dir % 8) + 8) % 8;
    // A slot marked -1 was taken earlier, so the box shows open; otherwise the slot gets the item
    // and the box shows closed.
    if (map.Session.Boxes[slot] == -1) {
      box->SetAction(ACT_BOXOPEN, d, 0);
    } else {
      map.Session.Boxes[slot] = item;
      box->SetAction(ACT_BOXCLOSE, d, 0);
    }
    map.Content.Boxes.push_back(std::move(box));
    return;
  }
  // A taken slot places no ground item again.
  if (map.Session.Boxes[slot] == -1) return;
  GroundItem g;
  g.X = static_cast<int32_t>(px);
  g.Y = static_cast<int32_t>(py);
  g.Item = item;
  g.Slot = slot;
  g.Sound = sound;
  g.Box = box_no;
  AddGroundItem(map, g);
  map.Session.Boxes[slot] = item;
}

void OpenBoxById(TMAP& map, int id) {
  // HoverBox is set before the slot check, so even a bad id is stored in it.
  map.HoverBox = id;
  if (!ValidSlot(id)) return SayBadSlot("openbox", id);
  for (auto& b : map.Content.Boxes)
    if (b->ID == id) return OpenAndTrace(map.Session, *b);
}

void PickItemBySlot(TMAP& map, int slot) {
  map.HoverBox = slot;
  if (!ValidSlot(slot)) return SayBadSlot("pickitem", slot);
  // The item is removed without entering the bag, and its slot is marked taken.
  for (GroundItem& g : map.Content.GroundItems)
    if (g.Slot == slot) {
      PlayPickSound(g.Sound);
      map.Session.Boxes[slot] = -1;
      RemoveSerial(map, g.Serial);
      return;
    }
}

void AddGroundItems(TMAP& map) {
  LootState& loot = map.Loot;
  loot.Sprites.clear();
  // The draw list holds pointers into the records: no growth once they are handed out.
  loot.Sprites.reserve(map.Content.GroundItems.size());
  // The hover is worked out anew each frame and stays 0 while a talk or a panel is open.
  loot.HoverItem = 0;
  const bool may_hover = map.Talk.Mode == TALK_CLOSED && !map.PanelOpen;
  for (const GroundItem& g : map.Content.GroundItems) {
    TObj o;
    o.Kind = TOBJ_NONE;
    o.ScreenX = static_cast<float>(g.X - map.CameraX);
    o.ScreenY = static_cast<float>(g.Y - map.CameraY);
    o.Width = kGroundIconW;
    o.High = kGroundIconH;
    o.Src = GroundIcon(g.Item);
    o.Texture = map.SItemTex;
    o.Colour = 0xFFFFFFFFu;
    o.DepthKey = o.LayerKey = 0;
    // Records that OnScreen rejects get no draw record and cannot be hovered.
    if (!OnScreen(o)) continue;
    if (may_hover && MouseX >= o.ScreenX && MouseX < o.ScreenX + o.Width && MouseY >= o.ScreenY &&
        MouseY < o.ScreenY + o.High) {
      loot.HoverItem = g.Serial;
      // The cursor cell cycles through ten frames, 75 ms each, 48 pixels apart: at Now 1600,
      // (1600/75)%10 = 1, so x is 48.
      CursorCellX = static_cast<int>((map.Now / 75) % 10) * 48;
      CursorCellY = 144;
    }
    loot.Sprites.push_back(o);
    map.World.Add(&loot.Sprites.back());
  }
}

void TellItemGain(TMAP& map, const ItemRec& rec) {
  // The purse is where the gold goes, not a thing gained: the gold's own notice says it.
  if (rec.TypeCode != kPurseType)
    map.Panels.Notices.PushItemGain(map.Session.Texts.Message, ItemName(rec));
}

void BagFullNotice(TMAP& map) {
  PlayWave(SndWarning, 0);
  map.Panels.Notices.Push(kBagFullMessage, kBagFullMs);
}

void RunBoxSection(TMAP& map, int box_no) {
  RunManSection(map, "[BOX %04d]", box_no);
}

int PickUpItem(TMAP& map, uint32_t serial) {
  GroundItem* g = FindSerial(map, serial);
  if (!g || !map.Hero()) return 0;
  if (!InReach(*map.Hero(), *g)) return 0;
  // An item tied to a box script runs that section instead of entering the bag, and stays on the
  // floor.
  if (g->Box >= 1) {
    RunBoxSection(map, g->Box);
    return 1;
  }
  // The item leaves the floor only once the bag has taken it.
  if (TakeIntoBag(map, g->Item, "pick") != 1) {
    BagFullNotice(map);
    return 1;
  }
  PlayPickSound(g->Sound);
  // Only an item with a valid slot marks that slot taken; dropped items carry slot -1.
  if (ValidSlot(g->Slot)) map.Session.Boxes[g->Slot] = -1;
  // RemoveSerial comes last, because g points into the list it erases from.
  RemoveSerial(map, serial);
  return 1;
}

int OpenBoxTarget(TMAP& map, HumanAnm& box) {
  // PushBack with kBoxReach2 decides whether the hero is close enough; 0 means it must walk first.
  if (!map.Hero() || !PushBack(*map.Hero(), box, kBoxReach2)) return 0;
  const int slot = box.ID;
  // A bad slot, or one already taken (-1), does nothing and returns 0.
  if (!ValidSlot(slot) || map.Session.Boxes[slot] == -1) return 0;
  if (box.DataPtr->BoxNo >= 1) {
    RunBoxSection(map, box.DataPtr->BoxNo);
  } else if (TakeIntoBag(map, map.Session.Boxes[slot], "box") != 1) {
    BagFullNotice(map);
  } else {
    OpenAndTrace(map.Session, box);
  }
  return 1;
}

namespace {
// Ends the click's sub-state and makes the hero stand, facing the way it already faces.
void StandStill(TMAP& map) {
  map.SubState = SUB_FREE;
  map.Hero()->Stand(map.DungeonMap, map.Hero()->Dir);
}
}  // namespace

bool ClickLoot(TMAP& map) {
  if (!map.Hero()) return false;
  LootState& loot = map.Loot;
  CombatStats& hero = *map.Hero()->DataPtr;
  // A hovered box comes before a hovered ground item, and its figure must still be among the map's
  // boxes.
  if (map.HoverBox >= 0 && KnownBox(map, loot.HoverFigure)) {
    HumanAnm& box = *loot.HoverFigure;
    loot.PickItem = 0;
    if (OpenBoxTarget(map, box)) {
      StandStill(map);
      return true;
    }
    // Out of reach: the box is kept as pending under kAttackOpenBox, which is how ArriveAtBox
    // knows to try it.
    hero.AttackID = kAttackOpenBox;
    hero.PendingId = box.ID;
    loot.PendingBox = &box;
    map.BeginWalk();
    return true;
  }
  int index = -1;
  GroundItem* g = FindSerial(map, loot.HoverItem, &index);
  if (!g) return false;
  // PickIndex holds the item's list position only during this attempt; success and arrival reset
  // it to -1.
  map.PickIndex = index;
  // The serial and position are copied first, because PickUpItem may erase the item that g points
  // to.
  const uint32_t serial = g->Serial;
  const int gx = g->X, gy = g->Y;
  if (PickUpItem(map, serial)) {
    map.PickIndex = -1;
    StandStill(map);
    return true;
  }
  // Walking to an item cancels any pending box.
  hero.AttackID = 0;
  loot.PendingBox = nullptr;
  loot.PickItem = serial;
  // To the item's own point, wherever on its picture the click fell: from there it is in reach.
  map.Hero()->SetTargetView(static_cast<float>(map.CameraX), static_cast<float>(map.CameraY),
                            gx - map.CameraX, gy - map.CameraY);
  map.Hero()->TurnTo(map.DungeonMap);
  map.SubState = SUB_TURN;
  return true;
}

void ArriveAtItem(TMAP& map) {
  const uint32_t serial = map.Loot.PickItem;
  // The pending pick-up is cleared before the try, so it is attempted only once, whether or not it
  // succeeds.
  map.Loot.PickItem = 0;
  map.PickIndex = -1;
  if (serial) PickUpItem(map, serial);
}

bool ArriveAtBox(TMAP& map) {
  LootState& loot = map.Loot;
  // Only a walk started for a box counts here.
  if (!map.Hero() || map.Hero()->DataPtr->AttackID != kAttackOpenBox) return false;
  // A box that has left the map ends the pending state.
  if (!KnownBox(map, loot.PendingBox)) {
    map.Hero()->DataPtr->AttackID = 0;
    loot.PendingBox = nullptr;
    return false;
  }
  // Still out of reach: the pending box stays for a later try.
  if (!OpenBoxTarget(map, *loot.PendingBox)) return false;
  map.Hero()->DataPtr->AttackID = 0;
  loot.PendingBox = nullptr;
  StandStill(map);
  return true;
}
