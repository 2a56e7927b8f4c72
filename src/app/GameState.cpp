#include "app/GameState.h"

#include <sstream>

#include "app/Shell.h"
#include "data/CharPoints.h"
#include "data/PackBag.h"
#include "map/Map.h"
#include "platform/Trace.h"
#include "script/Formula.h"
#include "script/Script.h"
#include "ui/Title.h"

std::string GameStateJson() {
  // Keys are a contract with tests and tools: add freely, rename none.
  std::ostringstream j;
  const TMAP* map = TMapPtr;
  j << "{\n";
  j << "  \"game_mode\": " << GameMode << ",\n";
  j << "  \"movie_step\": " << MovieStep << ",\n";
  std::string name = map ? map->MapName() : "";
  std::string escaped;
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      escaped += '\\';
      escaped += c;
    } else if (u < 0x20 || u >= 0x80) {
      // Map names are Big5 bytes, not UTF-8: each byte is written as a code point of its own.
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", u);
      escaped += buf;
    } else {
      escaped += c;
    }
  }
  j << "  \"map\": \"" << escaped << "\",\n";
  j << "  \"map_mode\": " << (map ? map->Mode : 0) << ",\n";
  j << "  \"sub_state\": " << (map ? map->SubState : 0) << ",\n";
  j << "  \"script_state\": " << ScriptState << ",\n";
  j << "  \"world_active\": " << (map ? map->WorldActive : 0) << ",\n";
  j << "  \"mapci\": " << mapci << ",\n";
  j << "  \"gold\": " << Bag.Gold << ",\n";
  auto figure = [&](const HumanAnm& a) {
    j << "\"x\": " << a.PosX << ", \"y\": " << a.PosY << ", \"dir\": " << a.Dir
      << ", \"action\": " << a.ActionCode;
  };
  if (map && ViewMan) {
    const CombatStats& s = *ViewMan->DataPtr;
    j << "  \"hero\": {";
    figure(*ViewMan);
    j << ", \"hp\": " << s.HP << ", \"max_hp\": " << s.MaxHP << ", \"mp\": " << s.MP
      << ", \"max_mp\": " << s.MaxMP << ", \"level\": " << CharInfo.Level
      << ", \"exp\": " << CharInfo.Exp << ", \"speed\": " << ViewMan->Speed << "},\n";
  } else {
    j << "  \"hero\": null,\n";
  }
  j << "  \"actors\": [";
  if (map) {
    bool first = true;
    for (const auto& a : map->Content.Actors) {
      j << (first ? "" : ",") << "\n    {\"id\": " << a->ID << ", \"anm\": \""
        << (a->Anm ? FieldText(a->Anm->Name) : std::string()) << "\", ";
      figure(*a);
      j << ", \"free_type\": " << a->FreeType << ", \"hp\": " << a->DataPtr->HP << "}";
      first = false;
    }
  }
  j << "],\n";
  if (map) {
    j << "  \"camera\": [" << map->CameraX << ", " << map->CameraY << "],\n";
    j << "  \"floor_window\": [" << map->Floor.WindowCol << ", " << map->Floor.WindowRow << "],\n";
    j << "  \"run_mode\": " << RunMode << ",\n";
  }
  j << "  \"panel\": -1,\n";
  j << "  \"talk\": " << (map ? map->Talk.Mode : 0) << ",\n";
  if (map) {
    const TalkWindow& t = map->Talk;
    j << "  \"talk_window\": {\"mode\": " << t.Mode << ", \"text_mode\": " << t.TextMode
      << ", \"shape\": " << t.Shape << ", \"speaker\": " << JsonString(t.Speaker.Name)
      << ", \"speaker_id\": " << t.Speaker.Id << ", \"x\": " << t.X << ", \"y\": " << t.Y
      << ", \"opening\": " << (t.Opening ? "true" : "false") << ", \"lines\": [";
    const int shown = t.Mode == TALK_SCROLL && t.TextMode != TEXT_CHOICE ? t.LineCount + 1 : 4;
    for (int i = 0; i < shown && i < kTalkLines; ++i) j << (i ? ", " : "") << JsonString(t.Line(i));
    j << "], \"options\": [";
    bool first = true;
    for (int i = 0; i < 4; ++i)
      if (t.TextMode == TEXT_CHOICE && t.ChoiceMap[i]) {
        j << (first ? "" : ", ") << JsonString(t.Line(i));
        first = false;
      }
    j << "], \"choice_map\": [" << int{t.ChoiceMap[0]} << ", " << int{t.ChoiceMap[1]} << ", "
      << int{t.ChoiceMap[2]} << ", " << int{t.ChoiceMap[3]} << "], \"hovered\": " << t.Hovered
      << ", \"choice\": " << ChoiceResult << ", \"first_line\": " << t.FirstLine
      << ", \"line_count\": " << t.LineCount << ", \"more\": " << (t.MoreText ? "true" : "false")
      << "},\n";
  } else {
    j << "  \"talk_window\": null,\n";
  }
  j << "  \"hero_index\": " << HeroIndex << ",\n";
  j << "  \"title_result\": " << (TitlePtr ? TitlePtr->Result() : 0) << ",\n";
  if (TitlePtr) {
    const title::TitleMenu& t = TitlePtr->Menu;
    j << "  \"title\": {\"screen\": " << t.Screen << ", \"selected\": " << t.Selected
      << ", \"dialog\": " << t.Dialog << ", \"mode\": " << t.Mode << ", \"slide\": " << t.Slide
      << ", \"pressed\": " << t.Pressed << ", \"can_continue\": [" << t.CanContinue[0] << ", "
      << t.CanContinue[1] << "]},\n";
  } else {
    j << "  \"title\": null,\n";
  }
  j << "  \"mouse\": [" << MouseX << ", " << MouseY << "]\n";
  j << "}\n";
  return j.str();
}
