/*
 * Builds one JSON object describing the shell, map, hero, actors, bag, panels, talk window and
 * title screen. It reads state only, writing text by hand into a string stream. Keys followed by a
 * value are separated by ",\n", and the final "mouse" entry closes the object. Most map-dependent
 * keys still appear without a map, as 0, -1, null or empty arrays. The effects, camera,
 * floor_window, run_mode and item_panel keys are left out.
 */
#include "app/GameState.h"
#include "data/GameSession.h"

#include <algorithm>
#include <sstream>

#include "anim/Behaviour.h"
#include "app/Shell.h"
#include "audio/DXShow.h"
#include "audio/SoundBank.h"
#include "data/BoxState.h"
#include "data/CharPoints.h"
#include "data/Messages.h"
#include "data/PackBag.h"
#include "data/SaveGame.h"
#include "data/Tables.h"
#include "map/Map.h"
#include "platform/Clock.h"
#include "platform/JsonWrite.h"
#include "platform/Trace.h"
#include "script/Formula.h"
#include "script/Script.h"
#include "ui/NoticeBar.h"
#include "ui/ShopPanel.h"
#include "ui/Title.h"

using platform::JsonNumber;

namespace {
// Whom a figure fights: the hero's chosen target; a monster's prey while it hunts or attacks.
int ActorTarget(const HumanAnm& a, const HumanAnm* hero) {
  // A figure's explicit Target wins for every figure, the hero included.
  const CombatStats& c = *a.DataPtr;
  if (c.Target) return c.Target->ID;
  // Without an explicit target, only a monster other than the hero can report one, and only the
  // hero.
  if (!c.IsMonster || !hero || &a == hero) return -1;
  switch (a.FreeType) {
    case BEHAVE_CHASE:
    case BEHAVE_AFTER_MELEE:
    case BEHAVE_AFTER_RANGED:
    case BEHAVE_MELEE:
    case BEHAVE_FIRE_FAN:
    case BEHAVE_FIRE_VOLLEY:
    case BEHAVE_FIRE_WALL:
      return hero->ID;
    default:
      return -1;
  }
}
}  // namespace

std::string GameStateJson(const ShellModes& shell) {
  // Keys are a contract with tests and tools: add freely, rename none.
  std::ostringstream j;
  // The map is null outside play, and each map read below is guarded on it.
  const TMAP* map = shell.Map();
  const GameSession& game = shell.Game();
  j << "{\n";
  j << "  \"game_mode\": " << shell.GameMode() << ",\n";
  j << "  \"movie_step\": " << shell.MovieStep() << ",\n";
  j << "  \"map\": " << JsonString(map ? map->MapName() : std::string()) << ",\n";
  j << "  \"map_mode\": " << (map ? map->Mode : 0) << ",\n";
  j << "  \"sub_state\": " << (map ? map->SubState : 0) << ",\n";
  j << "  \"script_state\": " << shell.Play().Script.State << ",\n";
  j << "  \"world_active\": " << (map ? map->WorldActive : 0) << ",\n";
  j << "  \"mapci\": " << game.Mapci << ",\n";
  j << "  \"gold\": " << game.Bag.Gold << ",\n";
  // Writes the position fields without braces, so the hero and actor entries wrap them with their
  // own keys.
  auto figure = [&](const HumanAnm& a) {
    j << "\"x\": " << JsonNumber(a.PosX) << ", \"y\": " << JsonNumber(a.PosY)
      << ", \"dir\": " << a.Dir << ", \"action\": " << a.ActionCode;
  };
  if (map && map->Hero()) {
    // The hero's DataPtr is dereferenced unchecked, so a hero always needs its CombatStats.
    const CombatStats& s = *map->Hero()->DataPtr;
    j << "  \"hero\": {";
    figure(*map->Hero());
    j << ", \"hp\": " << s.HP() << ", \"max_hp\": " << s.MaxHP() << ", \"mp\": " << s.MP()
      << ", \"max_mp\": " << s.MaxMP() << ", \"level\": " << game.Hero.Level
      << ", \"exp\": " << game.Hero.Exp << ", \"speed\": " << JsonNumber(map->Hero()->Speed)
      << ", \"next_exp\": " << game.Hero.NextExp
      << ", \"poison\": {\"rate\": " << map->Hero()->PoisonRate
      << ", \"end\": " << map->Hero()->PoisonEnd << "}, \"status\": {\"skill\": " << s.StatusSkill
      << ", \"kind\": " << s.StatusKind << ", \"level\": " << s.StatusLevel
      << ", \"end\": " << s.StatusEnd << "}, \"target\": " << (s.Target ? s.Target->ID : -1)
      << ", \"next_attack\": " << map->Hero()->NextAttackTick << "},\n";
  } else {
    j << "  \"hero\": null,\n";
  }
  j << "  \"actors\": [";
  // Each array puts its comma before every element after the first, which keeps the last one free
  // of a trailing comma.
  if (map) {
    bool first = true;
    for (const auto& a : map->Content.Actors) {
      j << (first ? "" : ",") << "\n    {\"id\": " << a->ID
        << ", \"anm\": " << JsonString(a->Anm ? FieldText(a->Anm->Name) : std::string()) << ", ";
      figure(*a);
      const CombatStats& c = *a->DataPtr;
      j << ", \"free_type\": " << a->FreeType << ", \"hp\": " << c.HP()
        << ", \"max_hp\": " << c.MaxHP() << ", \"level\": " << c.Level
        << ", \"monster\": " << (c.IsMonster ? "true" : "false")
        << ", \"target\": " << ActorTarget(*a, map->Hero()) << "}";
      first = false;
    }
  }
  j << "],\n";
  j << "  \"missiles\": [";
  if (map) {
    bool first = true;
    for (const auto& e : map->Content.Missiles) {
      j << (first ? "" : ", ") << "{\"kind\": " << e->Kind << ", \"x\": " << JsonNumber(e->PosX)
        << ", \"y\": " << JsonNumber(e->PosY) << "}";
      first = false;
    }
  }
  j << "],\n  \"damage_numbers\": [";
  if (map) {
    bool first = true;
    // Only the numbers still live at map->Now are listed, and each age counts the ticks since its
    // Start.
    for (const DamageNumber& n : map->Damage.Live(map->Now)) {
      j << (first ? "" : ", ") << "{\"value\": " << n.Value << ", \"kind\": \""
        << DamageKindName(n.Kind) << "\", \"x\": " << n.X << ", \"y\": " << n.Y
        << ", \"age\": " << map->Now - n.Start << "}";
      first = false;
    }
  }
  j << "],\n  \"fire_walls\": [";
  if (map) {
    bool first = true;
    // The map's timed effects are listed under "fire_walls", with their Kind written as "phase".
    for (const auto& e : map->Content.TimedEffects) {
      j << (first ? "" : ", ") << "{\"x\": " << JsonNumber(e->PosX)
        << ", \"y\": " << JsonNumber(e->PosY) << ", \"rate\": " << e->Rate
        << ", \"phase\": " << e->Kind << "}";
      first = false;
    }
  }
  j << "],\n";
  if (map) {
    // The map's effects: the script's play-once slot, and the placed and looping ones.
    auto effect = [&](const EFFECT_ANM& e, const char* anm) {
      j << "{\"anm\": " << JsonString(FieldText(anm)) << ", \"x\": " << JsonNumber(e.PosX)
        << ", \"y\": " << JsonNumber(e.PosY) << ", \"frame\": " << e.CurFrame
        << ", \"done\": " << e.Done << ", \"follow\": " << (e.Follow && e.Owner ? e.Owner->ID : -1)
        << "}";
    };
    const EFFECT_ANM* script = map->Content.ScriptEffect.get();
    j << "  \"effects\": {\"script\": ";
    // An empty script slot is written as null; a slot without an animation gets an empty name.
    if (script)
      effect(*script, script->Anm ? script->Anm->Name : "");
    else
      j << "null";
    j << ", \"map\": [";
    bool first = true;
    for (const MapEffect& e : map->Content.MapEffects) {
      j << (first ? "" : ", ");
      effect(*e.Anm, e.Name);
      first = false;
    }
    j << "]},\n";
    j << "  \"camera\": [" << map->CameraX << ", " << map->CameraY << "],\n";
    j << "  \"floor_window\": [" << map->Floor.WindowCol << ", " << map->Floor.WindowRow << "],\n";
    j << "  \"run_mode\": " << map->RunMode << ",\n";
  }
  if (map && map->Editor)
    j << "  \"editor\": " << map->Editor->StateJson() << ",\n";
  else
    j << "  \"editor\": null,\n";
  // Without a map, the panel type is -1.
  j << "  \"panel\": " << (map ? map->Panels.OpenType() : -1) << ",\n";
  j << "  \"pad_target\": " << (map ? map->Pad.StateJson() : std::string("null")) << ",\n";
  const TTitle* title_screen = shell.Title();
  // The map's focus takes precedence over the title screen's; with neither present, null is
  // written.
  j << "  \"pad_focus\": "
    << (map            ? map->Focus.StateJson()
        : title_screen ? title_screen->FocusJson()
                       : "null")
    << ",\n";
  if (map) {
    const MainPanel& p = map->Panels.Main;
    j << "  \"panel_status\": {\"pressed\": " << p.PressedButton << ", \"tip_zone\": " << p.TipZone
      << ", \"shown_left_skill\": " << p.ShownLeftSkill
      << ", \"shown_right_skill\": " << p.ShownRightSkill << "},\n";
  } else {
    j << "  \"panel_status\": null,\n";
  }
  // The item panel's (or the shop's) status line: the message it shows, null with neither open.
  const TPanel* open_panel = map ? map->Panels.Open.get() : nullptr;
  // The status is taken at the platform's GetTickCount(), and is listed only while the open panel
  // has an item list and is not closed.
  if (open_panel && open_panel->Items && open_panel->Type != PANEL_CLOSED)
    j << "  \"item_status\": " << open_panel->Items->StatusMessage(GetTickCount()) << ",\n";
  else
    j << "  \"item_status\": null,\n";
  auto text = [&](const std::string& big5) { j << JsonString(big5); };
  const NoticeBar& notices = shell.Play().Notices;
  j << "  \"notices\": {\"state\": " << notices.State << ", \"shown\": ";
  // An idle bar reports an empty string, whatever Text still holds.
  text(notices.State == NOTICE_IDLE ? std::string() : notices.Text);
  j << ", \"queued\": [";
  for (size_t i = 0; i < notices.Queue.size(); ++i) {
    j << (i ? ", " : "");
    const QueuedNotice& n = notices.Queue[i];
    // Gain notices carry their own text; the others are looked up by message number in the
    // session's message table.
    text(n.Gain ? n.Text : std::string(game.Texts.Message.Get(n.Message)));
  }
  j << "]},\n";
  j << "  \"volume\": {\"effects\": " << SoundVolume << ", \"music\": " << SoundClipVolume
    << "},\n";
  j << "  \"bag\": {\"cells\": [";
  // Cells as type codes: 0 empty, the item's type code on its top-left, and on a covered cell
  // the negative type code of the item covering it.
  for (int i = 0; i < kBagCells; ++i) {
    const int32_t v = game.Bag.Cells[i];
    // A cell at -100 or below points to its item's top-left cell as -v - 100: with Cells[6] = -105
    // and Cells[5] = 12, cell 6 reads item 12 and is written as minus its type code. Any other
    // negative value gives 0.
    const int32_t top =
        v >= 0 ? v : (v <= -100 && -v - 100 < kBagCells ? game.Bag.Cells[-v - 100] : -1);
    const ItemRec* rec = top >= 0 ? ItemAt(top) : nullptr;
    j << (i ? ", " : "") << (rec ? (v >= 0 ? rec->TypeCode : -rec->TypeCode) : 0);
  }
  j << "], \"items\": [";
  bool first_item = true;
  // Each item is listed once, from its top-left cell, the only cell holding its index.
  for (int i = 0; i < kBagCells; ++i) {
    const ItemRec* rec = game.Bag.Cells[i] >= 0 ? ItemAt(game.Bag.Cells[i]) : nullptr;
    if (!rec) continue;
    int quick = -1;
    // If several quick slots hold this item, the last of the four is reported; -1 means none.
    for (int s = 0; s < 4; ++s)
      if (game.Bag.QuickSlots[s].Content == game.Bag.Cells[i]) quick = s;
    j << (first_item ? "" : ", ") << "{\"type\": " << rec->TypeCode
      << ", \"index\": " << game.Bag.Cells[i] << ", \"cell\": " << i
      << ", \"count\": " << BagItemCount(game, game.Bag.Cells[i]) << ", \"quick\": " << quick
      << "}";
    first_item = false;
  }
  j << "], \"held\": " << game.Held.Item << ", \"skill_points\": " << game.Bag.SkillPoints
    << ", \"points\": [";
  // The points put into each group: 0-4 spent on the skill panel, 5-9 given by scripts.
  for (size_t i = 0; i < std::size(game.Points.Groups); ++i)
    j << (i ? ", " : "") << game.Points.Groups[i].PointCount;
  j << "], \"quick\": [";
  for (size_t i = 0; i < std::size(game.Bag.QuickSlots); ++i)
    j << (i ? ", " : "") << "{\"item\": " << game.Bag.QuickSlots[i].Content
      << ", \"key\": " << game.Bag.QuickSlots[i].KeyCode << "}";
  j << "], \"quick_selected\": " << game.Bag.QuickSelected << ", \"skill_keys\": [";
  for (size_t i = 0; i < std::size(game.Bag.SkillKeys); ++i)
    j << (i ? ", " : "") << "{\"skill\": " << game.Bag.SkillKeys[i].Content
      << ", \"key\": " << game.Bag.SkillKeys[i].KeyCode << "}";
  j << "], \"left_skill_key\": " << game.Bag.LeftSkillKey
    << ", \"right_skill_key\": " << game.Bag.RightSkillKey << ", \"quests\": [";
  // The count is clamped to 0..128 before indexing QuestLog.
  for (int i = 0; i < std::clamp(game.Bag.QuestCount, 0, 128); ++i)
    j << (i ? ", " : "") << game.Bag.QuestLog[i];
  j << "]},\n";
  j << "  \"ground_items\": [";
  if (map)
    for (size_t i = 0; i < map->Content.GroundItems.size(); ++i) {
      const GroundItem& g = map->Content.GroundItems[i];
      const ItemRec* rec = ItemAt(g.Item);
      j << (i ? ", " : "") << "{\"x\": " << g.X << ", \"y\": " << g.Y
        << ", \"type\": " << (rec ? rec->TypeCode : 0) << ", \"slot\": " << g.Slot
        << ", \"box_no\": " << g.Box << "}";
    }
  j << "],\n  \"boxes\": [";
  if (map)
    for (size_t i = 0; i < map->Content.Boxes.size(); ++i) {
      const HumanAnm& b = *map->Content.Boxes[i];
      // A slot outside 0..kBoxSlots-1 counts as open; otherwise the box is open once its session
      // slot is -1, which is how OpenBox marks it.
      const bool open = b.ID < 0 || b.ID >= kBoxSlots || game.Boxes[b.ID] == -1;
      j << (i ? ", " : "") << "{\"slot\": " << b.ID << ", \"x\": " << JsonNumber(b.PosX)
        << ", \"y\": " << JsonNumber(b.PosY) << ", \"open\": " << (open ? "true" : "false")
        << ", \"action\": " << b.ActionCode << "}";
    }
  j << "],\n  \"boxes_taken\": [";
  bool first_taken = true;
  // Taken slots come from the session, so they are listed even without a map.
  for (int i = 0; i < kBoxSlots; ++i)
    if (game.Boxes[i] == -1) {
      j << (first_taken ? "" : ", ") << i;
      first_taken = false;
    }
  j << "],\n";
  const ItemPanel* items = map && map->Panels.Open ? map->Panels.Open->Items.get() : nullptr;
  // The shop object is written only when the open panel's item list belongs to a shop.
  if (items && items->Shop) {
    j << "  \"shop\": {\"id\": " << items->Shop->Number << ", \"title\": " << items->Shop->Title
      << ", \"selected\": " << items->Shop->Selected
      << ", \"keeper\": " << (items->Shop->Keeper ? "true" : "false") << ", \"stock\": [";
    for (size_t i = 0; i < items->Shop->Stock.size(); ++i) {
      const ItemRec* rec = ItemAt(items->Shop->Stock[i]);
      j << (i ? ", " : "") << (rec ? rec->TypeCode : 0);
    }
    j << "]},\n";
  } else {
    j << "  \"shop\": null,\n";
  }
  // The item_panel key is omitted when no item list is open; its status is taken at map->Now.
  if (items)
    j << "  \"item_panel\": {\"offset\": " << items->Offset
      << ", \"status\": " << items->StatusMessage(map->Now) << "},\n";
  j << "  \"portal\": {\"request\": " << game.PortalRequest
    << ", \"return_map\": " << JsonString(FieldText(game.Return.MapName))
    << ", \"return_x\": " << game.Return.X << ", \"return_y\": " << game.Return.Y << "},\n";
  if (map)
    j << map->Guide.StateJson(*map);
  else
    j << "  \"banner\": null,\n  \"markers\": [],\n  \"area_map\": null,\n";
  j << "  \"talk\": " << (map ? map->Talk.Mode : 0) << ",\n";
  if (map) {
    const TalkWindow& t = map->Talk;
    j << "  \"talk_window\": {\"mode\": " << t.Mode << ", \"text_mode\": " << t.TextMode
      << ", \"shape\": " << t.Shape << ", \"speaker\": " << JsonString(t.Speaker.Name)
      << ", \"speaker_id\": " << t.Speaker.Id << ", \"x\": " << t.X << ", \"y\": " << t.Y
      << ", \"opening\": " << (t.Opening ? "true" : "false") << ", \"lines\": [";
    // A scrolling talk outside a choice shows LineCount + 1 lines (3 for LineCount 2); every other
    // case shows 4. Both are capped at kTalkLines.
    const int shown = t.Mode == TALK_SCROLL && t.TextMode != TEXT_CHOICE ? t.LineCount + 1 : 4;
    for (int i = 0; i < shown && i < kTalkLines; ++i) j << (i ? ", " : "") << JsonString(t.Line(i));
    j << "], \"options\": [";
    bool first = true;
    // Options exist only in choice mode, and line i is listed only where ChoiceMap[i] is nonzero.
    for (int i = 0; i < 4; ++i)
      if (t.TextMode == TEXT_CHOICE && t.ChoiceMap[i]) {
        j << (first ? "" : ", ") << JsonString(t.Line(i));
        first = false;
      }
    // Each entry goes through int{} so it prints as a number.
    j << "], \"choice_map\": [" << int{t.ChoiceMap[0]} << ", " << int{t.ChoiceMap[1]} << ", "
      << int{t.ChoiceMap[2]} << ", " << int{t.ChoiceMap[3]} << "], \"hovered\": " << t.Hovered
      << ", \"choice\": " << map->Script.Choice << ", \"first_line\": " << t.FirstLine
      << ", \"line_count\": " << t.LineCount << ", \"more\": " << (t.MoreText ? "true" : "false")
      << "},\n";
  } else {
    j << "  \"talk_window\": null,\n";
  }
  j << "  \"hero_index\": " << game.HeroIndex << ",\n";
  const TTitle* title = shell.Title();
  j << "  \"title_result\": " << (title ? title->Result() : 0) << ",\n";
  if (title) {
    const title::TitleMenu& t = title->Menu;
    j << "  \"title\": {\"screen\": " << t.Screen << ", \"selected\": " << t.Selected
      << ", \"dialog\": " << t.Dialog << ", \"mode\": " << t.Mode << ", \"slide\": " << t.Slide
      << ", \"pressed\": " << t.Pressed << ", \"can_continue\": [" << t.CanContinue[0] << ", "
      << t.CanContinue[1] << "]},\n";
  } else {
    j << "  \"title\": null,\n";
  }
  // The mouse entry is the last key and has no comma, so the closing brace follows it directly.
  j << "  \"mouse\": [" << MouseX << ", " << MouseY << "]\n";
  j << "}\n";
  return j.str();
}
