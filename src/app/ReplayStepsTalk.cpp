// Talking: opening a talk with a person, reading it through and taking its choices.
#include "anim/HumanAnm.h"
#include "app/ReplaySteps.h"
#include "app/Shell.h"
#include "map/Map.h"
#include "platform/Messages.h"
#include "script/Script.h"
#include "ui/TalkWindow.h"

using namespace platform;  // the window messages

namespace replay {

bool TalkTo(Turn& t) {
  TMAP& map = *t.map;
  const HumanAnm* a = map.FindActor(t.Arg(0));
  const bool met = map.Talk.Mode != TALK_CLOSED && map.Script.State == SCRIPT_TALK;
  // A press always gets its release, even when the press itself did the job.
  if (t.phase == 2) {
    t.Release();
    return met;
  }
  if (met) return true;
  if (t.spent > t.Within(1, 60)) return t.Fail("opened no talk in time");
  if (!a || map.Script.State != SCRIPT_IDLE) return false;
  Strike(t, *a, 1000u, 0);
  return false;
}

bool Next(Turn& t) {
  if (!t.map || t.map->Script.State != SCRIPT_TALK) {
    if (t.spent > 30000) t.Fail("found no talk waiting");
    return false;
  }
  if (t.phase == 0) t.To(1);
  return t.Click(WM_LBUTTONDOWN, WM_LBUTTONUP, {400, 300});
}

bool TalkDone(Turn& t) {
  // Done when no script runs for a few frames in a row, or when the talk ended the map (the
  // ending); a choice is left to "option".
  if (!t.map) return t.shell.GameMode() != MODE_MAP;
  if (t.map->Script.State == SCRIPT_IDLE && t.map->Talk.Mode == TALK_CLOSED) {
    if (++t.phase >= 10) return true;
  } else {
    t.phase = 0;
  }
  if (t.map->Script.State == SCRIPT_TALK && t.map->Talk.TextMode == TEXT_CHOICE)
    return t.Fail("stopped at a choice: take it with \"option\"");
  t.ReadOn();
  if (t.spent > t.Within(0, 300)) t.Fail("the talk did not end in time");
  return false;
}

bool PressOption(Turn& t, Point at) {
  if (t.phase == 0) {
    PostMouse(t.host, WM_MOUSEMOVE, at);
    return t.To(1);
  }
  if (t.frames < 2) return false;
  t.aim = at;
  PostMouse(t.host, WM_LBUTTONDOWN, at);
  t.phase = 2;
  return false;
}

bool Option(Turn& t) {
  if (t.phase == 2) {
    t.Release();  // the choice event says whether it was taken; if not, aim again
    return false;
  }
  if (t.EventSince("choice")) return true;
  Point at;
  if (!t.map || !t.map->Talk.OptionPoint(t.Arg(0), &at.x, &at.y)) {
    // Entries shown before the choice are clicked on, as a player reads up to it.
    if (t.map) t.ReadOn();
    if (t.spent > 60000) t.Fail("found no choice with that option");
    return false;
  }
  // Hover first: the window marks the option under the mouse when it draws, once grown.
  if (t.map->Talk.Opening) return false;
  return PressOption(t, at);
}

}  // namespace replay
