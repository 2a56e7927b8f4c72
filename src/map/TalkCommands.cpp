// The commands of the talk window: opentalk, closetalk, oldtalk, cleartalk, waittalk, talk,
// choose, scrollchoose and scrolltalk.
#include <string>

#include "anim/ActionCode.h"
#include "data/CharPoints.h"
#include "data/Messages.h"
#include "data/Tables.h"
#include "map/CommandHandlers.h"
#include "map/Map.h"
#include "map/ScriptDriver.h"
#include "platform/Clock.h"
#include "platform/Trace.h"
#include "script/Script.h"
#include "ui/TalkWindow.h"

namespace {

// The speaker of `who`: a person's name from the people's table and the first person with
// that id (or, when there is none, the first figure of the map); 0 is the hero.
TalkSpeaker Speaker(TMAP& map, int32_t who) {
  EnsurePeopleTable();
  TalkSpeaker sp;
  sp.Id = who;
  const int32_t name_id = who == 0 ? map.Session.HeroIndex + 1 : who;
  for (const NameIdRec& r : Data.NameId)
    if (r.Id == name_id) {
      sp.Name = r.Name;
      break;
    }
  const HumanAnm* figure = who == 0 ? map.Hero() : map.FindActor(who);
  if (!figure && !map.Content.Actors.empty()) figure = map.Content.Actors.front().get();
  if (figure) {
    sp.X = figure->PosX;
    sp.Y = figure->PosY;
    // The figure's picture as last drawn; before any drawing, a person's height above the feet.
    sp.HeadY = figure->Body.High > 0 ? figure->Body.ScreenY + static_cast<float>(map.CameraY)
                                     : figure->PosY - 100;
    if (figure->Anm) sp.AnmName = FieldText(figure->Anm->Name);
    sp.Action = figure == map.Hero() ? figure->ActionCode : static_cast<int32_t>(ACT_TSTAND);
  }
  return sp;
}

std::string Token(const TScript& s, size_t i) {
  return i < s.Tokens.size() ? s.Tokens[i] : std::string();
}

}  // namespace

namespace commands {

void OpenTalk(TMAP& map, TScript&) {
  map.Talk.Mode = TALK_OPEN;
}
void CloseTalk(TMAP& map, TScript&) {
  map.Talk.Close();
}
void OldTalk(TMAP& map, TScript& s) {
  map.Talk.SetLine(s.Args[0], Token(s, 2));
}
void ClearTalk(TMAP& map, TScript&) {
  map.Talk.ClearLines(3);
}
void WaitTalk(TMAP& map, TScript&) {
  map.Script.State = SCRIPT_TALK;
}

void Talk(TMAP& map, TScript& s) {
  const int32_t who = s.Args[0], n = s.Args[1];
  const bool continuing = map.Talk.Mode == TALK_CONTINUED;
  std::string_view entry;
  if (!continuing) {
    if (!FindTalkEntry(map.Script.TalkText, n, &entry)) return;
    TraceEvent("talk", ", \"id\": " + std::to_string(who) + ", \"entry\": " + std::to_string(n) +
                           ", \"text\": " + JsonString(entry));
  }
  // The rest of a long entry: the same line runs again after the click.
  if (map.Talk.ShowTalk(Speaker(map, who), entry, map.CameraX, map.CameraY, GetTickCount()))
    s.HoldLine = true;
}

template <bool Scroll>
void Choice(TMAP& map, TScript& s) {
  std::string texts[4];
  for (int i = 0; i < 4; ++i) {
    const int32_t m = s.Args[2 + i];
    // 0 names no message: the line stays empty.
    if (m != 0) texts[i] = map.Session.Texts.Message.Get(m);
  }
  map.Talk.ShowChoice(Speaker(map, s.Args[0]), texts, Token(s, 2), Scroll, s.Args[6], map.CameraX,
                      map.CameraY, GetTickCount());
  // Each line as the player reads it, with the answer it gives (0: a line that answers nothing).
  std::string lines, answers;
  for (int i = 0; i < 4; ++i) {
    lines += (i ? ", " : "") + JsonString(texts[i]);
    answers += (i ? ", " : "") + std::to_string(map.Talk.ChoiceMap[i]);
  }
  TraceEvent("choose", ", \"id\": " + std::to_string(s.Args[0]) + ", \"texts\": [" + lines +
                           "], \"answers\": [" + answers + "]");
}

void ScrollTalk(TMAP& map, TScript& s) {
  std::string_view entry;
  const bool found = FindTalkEntry(map.Script.TalkText, s.Args[1], &entry);
  if (found)
    TraceEvent("talk", ", \"id\": " + std::to_string(s.Args[0]) + ", \"entry\": " +
                           std::to_string(s.Args[1]) + ", \"text\": " + JsonString(entry));
  map.Talk.ShowScroll(Speaker(map, s.Args[0]), entry, found, s.Args[2]);
}

void Choose(TMAP& map, TScript& s) {
  Choice<false>(map, s);
}
void ScrollChoose(TMAP& map, TScript& s) {
  Choice<true>(map, s);
}

}  // namespace commands
