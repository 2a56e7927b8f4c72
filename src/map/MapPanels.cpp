/*
 * Runs the frame around the map: the main panel with its buttons, the single open TPanel, the
 * notice bar, the quick item and the skill hot keys. The map calls the frame steps in order and
 * passes its clicks and keys here. A main-panel button pressed in LButtonDown only takes effect in
 * ButtonRelease, reached from LButtonUp or from ReleaseHeldButton once the hold runs long.
 * RefreshSkillSlots recomputes left_skill_ and right_skill_ from the bag's hot keys before they
 * are drawn or used, so any key change shows at once. Opening a panel first closes the current
 * one, and map.PanelOpen is kept in step with Open.
 */
#include "map/MapPanels.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "anim/HumanAnm.h"
#include "audio/SoundBank.h"
#include "data/CharPoints.h"
#include "data/Messages.h"
#include "data/PackBag.h"
#include "data/SaveGame.h"
#include "data/SkillCatalogue.h"
#include "data/Tables.h"
#include "gfx/Cursor.h"
#include "gfx/Device.h"
#include "gfx/Draw.h"
#include "map/CommandHandlers.h"
#include "map/Map.h"
#include "map/ScriptDriver.h"
#include "platform/Clock.h"
#include "platform/Mouse.h"
#include "platform/RenderDevice.h"
#include "platform/Trace.h"
#include "ui/NoticeBar.h"
#include "ui/ShopPanel.h"
#include "ui/SkillPanel.h"

namespace {

// Milliseconds a main-panel button may stay pressed; ReleaseHeldButton acts only once the wait is
// strictly longer than this.
constexpr uint32_t kButtonHoldMs = 200;

// A slot counts only inside the bag's QuickSlots array, so −1 ("none selected") and out-of-range
// numbers from a save are refused.
bool ValidQuickSlot(GameSession& game, int slot) {
  return slot >= 0 && slot < static_cast<int>(std::size(game.Bag.QuickSlots));
}

// The item of the selected quick slot, −1 when none is selected or the slot is empty.
int SelectedQuickItem(GameSession& game) {
  return ValidQuickSlot(game, game.Bag.QuickSelected)
             ? game.Bag.QuickSlots[game.Bag.QuickSelected].Content
             : -1;
}

// Counts bag cells whose content equals the item id, so the result is how many cells hold it; a
// negative id counts as none.
int BagCount(GameSession& game, int item) {
  if (item < 0) return 0;
  int n = 0;
  for (const int32_t c : game.Bag.Cells)
    if (c == item) ++n;
  return n;
}

// The quick item's use: ConsumeItem, then its effect on the hero (the records' side, and the
// poison cure on the figure) and its use sound.
void UseQuickItem(TMAP& map, int item) {
  // The count is taken before consuming so that the trace records the change in cells, not the
  // total.
  GameSession& game = map.Session;
  const int before = BagCount(game, item);
  // Nothing happens (no effect, no sound) unless ConsumeItem reports exactly one item taken.
  if (item < 0 || ConsumeItem(game, item, -1) != 1) return;
  const ItemRec* rec = ItemAt(item);
  if (rec) {
    if (rec->CurePoison && map.Hero()) map.Hero()->PoisonEnd = map.Hero()->PoisonRate = 0;
    UseItem(game, item);
  }
  TraceItem(game, item, BagCount(game, item) - before, "use");
  // Use sounds are numbered from 100000 upwards: UseSound 5 plays numbered sound 100005.
  if (rec) PlayWave(GetNumberedSound(rec->UseSound + 100000, 1), 0);
}

// Formats the label followed by "a/b", so label "X " with 30 and 50 gives "X 30/50"; output past
// 299 characters is cut off by snprintf.
std::string Sprintf(const char* label, int a, int b) {
  char buf[300];
  std::snprintf(buf, sizeof buf, "%s%d/%d", label, a, b);
  return buf;
}

}  // namespace

// The slots are refreshed first so a hot key changed since the last frame is the one used; without
// a right-slot skill or rules nothing is cast.
void MapPanels::UseRightSkill(TMAP& map) {
  RefreshSkillSlots();
  if (right_skill_ < 0 || !map.Rules) return;
  map.Rules->UseSkill(map, Main.ShownRightSkill, Main.ShownRightValue, 1);
}

void commands::PopupMessage(TMAP& map, TScript& s) {
  // A negative duration is passed to the notice bar as 0.
  const int message = s.Args[0], ms = s.Args[1];
  map.Panels.Notices.Push(message, static_cast<uint32_t>(ms > 0 ? ms : 0));
}

MapPanels::MapPanels(GameSession& game, NoticeBar& notices) : Notices(notices), game_(game) {
  LoadSkillIcons();
}

// The open panel is destroyed before the skill icon sheets are released.
MapPanels::~MapPanels() {
  Open.reset();
  ReleaseSkillIcons();
}

void MapPanels::RefreshSkillSlots() {
  // Maps a hot key (0 to 7) to the skill record index it holds, or −1 for a key out of range or a
  // content outside the skill list.
  auto key_skill = [this](int key) {
    if (key < 0 || key >= 8) return -1;
    const int skill = game_.Bag.SkillKeys[key].Content;
    return skill >= 0 && skill < kSkillCount ? skill : -1;
  };
  // The index of the hero's basic strike, used for the left slot whenever its key holds no skill.
  const int basic = FindSkill(game_, BasicStrike(game_.HeroIndex));
  const int left = key_skill(game_.Bag.LeftSkillKey), right = key_skill(game_.Bag.RightSkillKey);
  left_skill_ = left >= 0 ? left : basic;
  right_skill_ = right;
  Main.ShownLeftSkill = left_skill_ >= 0 ? game_.Skills[left_skill_].SkillId : 0;
  Main.ShownLeftValue = left_skill_ >= 0 ? game_.Skills[left_skill_].SkillValue : 0;
  Main.ShownRightSkill = right >= 0 ? game_.Skills[right].SkillId : 0;
  Main.ShownRightValue = right >= 0 ? game_.Skills[right].SkillValue : 0;
  // The bag's button values are written only for slots backed by a key, so the basic-skill
  // fallback never writes into the bag.
  if (left >= 0) game_.Bag.LeftSkillValue = Main.ShownLeftValue;
  if (right >= 0) game_.Bag.RightSkillValue = Main.ShownRightValue;
}

void MapPanels::StartSlots() {
  // The hot keys hold skill record indices and belong to the player: a continued game keeps
  // the keys and buttons it was saved with (writing the basic skill's number into the right
  // button's key would put another skill there, the blink for the second hero). Only a left
  // button that names no key holding a skill takes F1, as a new game's bag has it (F1 holds
  // the basic skill there), unless F1 is the right button's.
  auto holds_skill = [this](int key) {
    return key >= 0 && key < 8 && game_.Bag.SkillKeys[key].Content >= 0 &&
           game_.Bag.SkillKeys[key].Content < kSkillCount;
  };
  // With LeftSkillKey −1 and RightSkillKey 3, the left button takes key 0; with RightSkillKey 0 it
  // stays −1, and the left slot then shows the basic skill.
  if (!holds_skill(game_.Bag.LeftSkillKey))
    game_.Bag.LeftSkillKey = game_.Bag.RightSkillKey == 0 ? -1 : 0;
  RefreshSkillSlots();
}

void MapPanels::ReleaseHeldButton(TMAP& map) {
  // A press at tick 1000 is released by the frame whose Now is 1201 or later.
  if (Main.PressedButton != ZONE_NONE && map.Now - Main.PressTick > kButtonHoldMs)
    ButtonRelease(map);
}

// The table row a figure was set up from, or null. Row 0 is a real row of our tables, so a
// figure counts as having a row only when that row carries its id; one with none gets no box.
namespace {
// Returns the figure's name from the monster table or the name table, depending on IsMonster; a
// negative row, a row past the table or a row whose Id differs from the figure's ID gives null.
const char* TargetName(const HumanAnm& f) {
  const CombatStats& s = *f.DataPtr;
  const size_t row = static_cast<size_t>(s.RowIndex);
  if (s.RowIndex < 0) return nullptr;
  if (s.IsMonster)
    return row < Data.Monsters.size() && Data.Monsters[row].Id == f.ID
               ? Data.Monsters[row].Name.c_str()
               : nullptr;
  return row < Data.NameId.size() && Data.NameId[row].Id == f.ID ? Data.NameId[row].Name.c_str()
                                                                 : nullptr;
}
}  // namespace

// A foot at screen (400, 300) gives a box at (336, 130); a foot at (30, 100) gives (−34, −70),
// clamped to (0, 0).
NameBoxPlace PersonNameBox(float screen_foot_x, float screen_foot_y) {
  constexpr float kLeftOfFoot = 64, kAboveFoot = 170;
  constexpr float kRight = platform::RenderDevice::kWidth - kNameBoxWidth;
  constexpr float kBottom = platform::RenderDevice::kHeight - kNameBoxHeight;
  return {std::clamp(screen_foot_x - kLeftOfFoot, 0.0f, kRight),
          std::clamp(screen_foot_y - kAboveFoot, 0.0f, kBottom)};
}

// Monsters get a fixed 240-wide box at (280, 20) with a life bar; people get a 128-wide box placed
// over their foot by PersonNameBox.
void MapPanels::DrawTargetName(TMAP& map) {
  if (map.HoverNpc < 0) return;
  const HumanAnm* f = map.FindActor(map.HoverNpc);
  const char* name = f ? TargetName(*f) : nullptr;
  if (!name) {
    // A hovered figure with no table name resets CursorCellX and draws nothing.
    CursorCellX = 0;
    return;
  }
  const CombatStats& s = *f->DataPtr;
  float x = 280, y = 20, width = 240;
  if (!s.IsMonster) {
    const NameBoxPlace at = PersonNameBox(f->PosX - static_cast<float>(map.CameraX),
                                          f->PosY - static_cast<float>(map.CameraY));
    x = at.X;
    y = at.Y;
    width = kNameBoxWidth;
  }
  const platform::RECT cell{0, 96, 48, 144};
  DrawSpriteScaled(x, y, width, kNameBoxHeight, CursorTexture, &cell, 0xA0000000);
  if (s.IsMonster && s.MaxHP() > 0) {
    // 64-bit and clamped: a figure healed past its maximum must not draw past the bar.
    const int64_t share = std::clamp<int64_t>(int64_t{s.HP()} * 240 / s.MaxHP(), 0, 240);
    if (share > 0)
      DrawSpriteScaled(x, y, static_cast<float>(share), 24, CursorTexture, &cell, 0xFFFF0000);
  }
  if (map.FontD) {
    platform::RECT r{static_cast<int32_t>(x), static_cast<int32_t>(y),
                     static_cast<int32_t>(x + width), static_cast<int32_t>(y + 24)};
    map.FontD->DrawTextA(name, -1, &r,
                         platform::DT_CENTER | platform::DT_VCENTER | platform::DT_SINGLELINE,
                         0xFFFFFFFF);
  }
}

void MapPanels::UpdateOpenPanel(TMAP& map) {
  if (!Open) return;
  // Besides a panel that asked to close, SUB_DEAD and every later sub-state, and the portal fade,
  // close it.
  if (Open->Type == PANEL_CLOSED || map.SubState > SUB_DEAD - 1 || map.SubState == SUB_PORTAL_FADE)
    ClosePanel(map);
}

void MapPanels::Draw(TMAP& map) {
  // The open panel and its tooltip are drawn last, so they sit over the gold line, the notices,
  // the main panel and the skill icons.
  DrawGoldLine(map.FontD, game_.Texts.Message.Get(kGoldLabelMessage), game_.Bag.Gold);
  Notices.Show(map.Now, game_.Hero.Level, game_.Texts.Message, CursorTexture, map.FontB);
  MainPanelView v;
  if (map.Hero()) {
    v.life = map.Hero()->DataPtr->HP();
    v.max_life = map.Hero()->DataPtr->MaxHP();
    v.mana = map.Hero()->DataPtr->MP();
    v.max_mana = map.Hero()->DataPtr->MaxMP();
    // Poisoned only while PoisonEnd is set and still lies ahead of Now.
    v.poisoned =
        map.Hero()->PoisonEnd != 0 && platform::TickDiff(map.Hero()->PoisonEnd, map.Now) > 0;
  }
  v.exp = game_.Hero.Exp;
  v.next_exp = game_.Hero.NextExp;
  v.run_mode = map.RunMode != 0;
  v.attention[ZONE_SKILL_BUTTON] = game_.Bag.SkillPoints > 0;
  v.now = map.Now;
  const int item = SelectedQuickItem(game_);
  if (const ItemRec* rec = item >= 0 ? ItemAt(item) : nullptr) {
    // The double modulo keeps the icon in 0 to 999 for any TypeCode: 1001 gives 0, 1 gives 0, 0
    // gives 999.
    v.quick_icon = ((rec->TypeCode - 1) % 1000 + 1000) % 1000;
    v.quick_count = BagCount(game_, item);
    // Shown 1-based, matching the keys 1 to 4.
    v.quick_key = game_.Bag.QuickSelected + 1;
  }
  MainPanelArt art;
  art.sheet = map.PanelTex[0];
  art.life = map.PanelTex[3];
  art.life_poisoned = map.PanelTex[5];
  art.mana = map.PanelTex[4];
  art.icons = map.ItemIconTex;
  art.count_font = map.FontD;
  Main.Draw(art, v);
  RefreshSkillSlots();
  DrawSkillIcon(game_, left_skill_, SHEET_LEARNED, 145, 522, nullptr);
  DrawSkillIcon(game_, right_skill_, SHEET_LEARNED, 582, 522, nullptr);
  if (Open) {
    Open->Show(MouseX, MouseY);
    Open->DrawTooltip();
  }
}

void MapPanels::Tooltip(TMAP& map) {
  Main.TrackMouse(map.Now, MouseX, MouseY);
  // A tip zone of the open panel wins over the main panel's zone under it.
  int zone = Open ? Open->TipZone() : TIP_NONE;
  if (zone == TIP_NONE) zone = MainPanelTipZone(MouseX, MouseY);
  Main.TipZone = zone;
  // The zone is stored every frame, but text is built and drawn only once TooltipDue says the
  // hover has lasted long enough.
  if (zone == TIP_NONE || !Main.TooltipDue(map.Now)) return;
  std::string text;
  const CombatStats* s = map.Hero() ? map.Hero()->DataPtr.get() : nullptr;
  switch (zone) {
    case TIP_QUICK_ITEM: {
      const ItemRec* rec =
          SelectedQuickItem(game_) >= 0 ? ItemAt(SelectedQuickItem(game_)) : nullptr;
      text = rec ? rec->Description : game_.Texts.Message.Get(TooltipMessage(zone));
      break;
    }
    case TIP_LIFE:
      text = Sprintf(game_.Texts.Message.Get(9999926), s ? s->HP() : 0, s ? s->MaxHP() : 0);
      break;
    case TIP_MANA:
      text = Sprintf(game_.Texts.Message.Get(9999927), s ? s->MP() : 0, s ? s->MaxMP() : 0);
      break;
    case TIP_EXPERIENCE:
      text = Sprintf(game_.Texts.Message.Get(9999928), game_.Hero.Exp, game_.Hero.NextExp);
      break;
    case TIP_LEFT_SKILL:
      text = SkillTipText(game_, left_skill_);
      break;
    case TIP_RIGHT_SKILL:
      text = SkillTipText(game_, right_skill_);
      break;
    case HOVER_STYLE_HERO1:
    case HOVER_STYLE_HERO2_FIRST:
    case HOVER_STYLE_HERO2_SECOND:
      text = StyleTipText(game_, zone);
      break;
    default:
      // Zone numbers of 0 or more not listed above are skill indices; negative ones take their
      // text from TooltipMessage.
      text = zone >= 0 ? SkillTipText(game_, zone) : game_.Texts.Message.Get(TooltipMessage(zone));
      break;
  }
  const PanelPoint at = TooltipAnchor(zone, MouseX, MouseY);
  MainPanel::DrawTooltip(map.FontB, text, at.x, at.y);
}

bool MapPanels::PanelKeys(const platform::KeyEvent* events, size_t count) {
  return Open && Open->Keys(events, count);
}

// Pressing the already selected slot uses its item; another slot is selected only if it holds
// something, so an empty slot changes nothing.
void MapPanels::QuickKey(TMAP& map, int slot) {
  if (!ValidQuickSlot(game_, slot)) return;
  if (slot == game_.Bag.QuickSelected) {
    UseQuickItem(map, game_.Bag.QuickSlots[slot].Content);
  } else if (game_.Bag.QuickSlots[slot].Content >= 0) {
    game_.Bag.QuickSelected = slot;
  }
}

void MapPanels::SkillKey(int key) {
  if (key < 0 || key >= 8) return;
  const int skill = game_.Bag.SkillKeys[key].Content;
  // A key from a damaged save may name a record the list does not have: it holds nothing.
  if (skill < 0 || skill >= kSkillCount) return;
  // Only F1 to F4 holding a skill of SkillKind 1 go to the left button; every other valid key goes
  // to the right one.
  if (key < 4 && game_.Skills[skill].SkillKind == 1) {
    game_.Bag.LeftSkillKey = key;
    game_.Bag.LeftSkillValue = game_.Skills[skill].SkillValue;
  } else {
    game_.Bag.RightSkillKey = key;
    game_.Bag.RightSkillValue = game_.Skills[skill].SkillValue;
  }
}

void MapPanels::NextSkillKey(int step) {
  constexpr int kKeys = 8;
  // Clamping makes a right key of −1 start the search at key 0.
  const int from = std::clamp(game_.Bag.RightSkillKey, 0, kKeys - 1);
  for (int i = 1; i <= kKeys; ++i) {
    // Wraps both ways: from 7 with step 1 the order is 0, 1, …; from 0 with step −1 it is 7, 6, …;
    // the eighth try is the start key itself.
    const int key = ((from + step * i) % kKeys + kKeys) % kKeys;
    const int skill = game_.Bag.SkillKeys[key].Content;
    if (skill >= 0 && skill < kSkillCount) return SkillKey(key);
  }
}

bool MapPanels::LButtonDown(TMAP& map, int x, int y) {
  // Refused while a script runs or before the floor is loaded, so the map also gets no click.
  if (map.Script.State != SCRIPT_IDLE || !map.Floor.Loaded()) return false;
  // Walking or turning, a click on the panel is the panel's too: it must not become a walk.
  const bool free =
      map.SubState == SUB_FREE || map.SubState == SUB_WALK || map.SubState == SUB_TURN;
  if (free) {
    if (const int zone = HitMainPanel(x, y); zone != ZONE_NONE) {
      Main.PressedButton = zone;
      Main.PressTick = map.Now;
      press_on_panel_ = true;
      return true;
    }
  }
  if (Open) {
    Open->LButtonDown(x, y);
    press_on_panel_ = true;
    return true;
  }
  return false;
}

void MapPanels::LButtonUp(TMAP& map, int x, int y) {
  // Cleared before the checks, so a refused release still ends the hold that Holding reports.
  press_on_panel_ = false;
  if (map.Script.State != SCRIPT_IDLE || !map.Floor.Loaded()) return;
  // The open panel gets the release only when no main-panel button is pressed; an option panel's
  // request for the title screen is consumed here and moves the map to SUB_TO_TITLE.
  if (Main.PressedButton == ZONE_NONE && Open) {
    Open->LButtonUp(x, y);
    if (Open->Option && Open->Option->TitleRequested) {
      Open->Option->TitleRequested = false;
      map.SubState = SUB_TO_TITLE;
    }
    return;
  }
  // With no button pressed, ButtonRelease finds ZONE_NONE and does nothing.
  ButtonRelease(map);
}

void MapPanels::ButtonRelease(TMAP& map) {
  const int button = Main.PressedButton;
  // Cleared before acting, so a button already released by ReleaseHeldButton does nothing again on
  // LButtonUp.
  Main.PressedButton = ZONE_NONE;
  switch (button) {
    case ZONE_SKILL_BUTTON:
      PlayWave(SndMPClick, 0);
      OpenPanel(map, PANEL_SKILL);
      break;
    case ZONE_QUEST_BUTTON:
      PlayWave(SndMPClick, 0);
      OpenPanel(map, PANEL_QUEST);
      break;
    case ZONE_ITEM_BUTTON:
      PlayWave(SndMPClick, 0);
      OpenPanel(map, PANEL_ITEM);
      break;
    case ZONE_OPTION_BUTTON:
      PlayWave(SndMPClick, 0);
      OpenPanel(map, PANEL_OPTION);
      break;
    case ZONE_RUN_BUTTON:
      PlayWave(SndMPClick, 0);
      // Toggling run also updates the hero's current speed at once, not only from the next walk.
      map.RunMode = map.RunMode ? 0 : 1;
      if (map.Hero()) map.Hero()->Speed = HeroSpeed(map.RunMode != 0);
      break;
    case ZONE_QUICK_ITEM:
      UseQuickItem(map, SelectedQuickItem(game_));
      break;
    default:
      break;
  }
}

bool MapPanels::RButtonDown(TMAP&, int x, int y) {
  if (!Open) return false;
  Open->RButtonDown(x, y);
  return true;
}

void MapPanels::RButtonUp(TMAP& map, int x, int y) {
  if (!Open) return;
  Open->RButtonUp(x, y);
  // An item used by the right click in the open panel cures poison on the hero in the same way as
  // a quick item.
  const int used = Open->LastUsedItem;
  const ItemRec* rec = used >= 0 ? ItemAt(used) : nullptr;
  if (rec && rec->CurePoison && map.Hero()) map.Hero()->PoisonEnd = map.Hero()->PoisonRate = 0;
  // A panel that asked to close goes at the frame's panel step, never inside its own handler.
}

void MapPanels::OpenPanel(TMAP& map, int type) {
  // Refused while a script is past its idle state; the current panel then stays open.
  if (map.Script.State > SCRIPT_IDLE) return;
  const int was = OpenType();
  ClosePanel(map);
  // Asking again for the type already open only closes it, so the buttons toggle.
  if (was == type) return;
  Open = std::make_unique<TPanel>(game_, type, game_.HeroIndex + 1, 0);
  map.PanelOpen = 1;
  TraceEvent("panel", ", \"type\": " + std::to_string(type));
}

void MapPanels::OpenShop(TMAP& map, int shop, int title) {
  // Unlike OpenPanel, a running script does not stop a shop from opening.
  ClosePanel(map);
  Open = std::make_unique<TPanel>(game_, PANEL_SHOP, shop, title);
  map.PanelOpen = 1;
  if (Open->Items && Open->Items->Shop) {
    for (const auto& a : map.Content.Actors) {
      if (a.get() == map.Hero() || a->ID != shop || !a->Anm) continue;
      // The keeper is a new figure built from the animation name of the map actor whose ID equals
      // the shop number, with that actor's current action and direction 7; the hero is skipped.
      auto keeper = std::make_unique<HumanAnm>(FieldText(a->Anm->Name).c_str());
      keeper->SetAction(a->ActionCode, 7, 0);
      Open->Items->Shop->Keeper = std::move(keeper);
      break;
    }
  }
  TraceEvent("panel", ", \"type\": " + std::to_string(PANEL_SHOP));
}

// Closing with nothing open changes nothing and logs no trace event.
void MapPanels::ClosePanel(TMAP& map) {
  if (!Open) return;
  Open.reset();
  map.PanelOpen = 0;
  TraceEvent("panel", ", \"type\": -1");
}

void MapPanels::OnLostDevice() {
  if (Open) Open->OnLostDevice();
}

void MapPanels::OnResetDevice() {
  if (Open) Open->OnResetDevice();
}
