// The commands that steer the run itself (end, the ifs, waits, fades, subscripts, freezing the
// world) and the story variables (map.Session.Mapci, map.Session.Manci, the counter watch).
#include "data/SaveGame.h"
#include "gfx/Draw.h"
#include "map/CommandHandlers.h"
#include "map/Map.h"
#include "map/ScriptDriver.h"
#include "platform/Clock.h"

namespace commands {

void End(TMAP& map, TScript&) {
  EndRun(map);
}

void IfOrElseIf(TMAP& map, TScript& s) {
  if (s.If_Top >= 0 && s.If_Top < kIfLevels && TestCondition(map.Session, s, map.Script.Choice))
    s.If_Code[s.If_Top] = 2;
}

// else and endif act on the if-stack as the line is read.
void StackOnly(TMAP&, TScript&) {}

void ShowScreen(TMAP& map, TScript& s) {
  map.WorldActive = s.Args[0];
}
void FreezeScreen(TMAP& map, TScript&) {
  map.WorldActive = 0;
}
void UnfreezeScreen(TMAP& map, TScript&) {
  map.WorldActive = 1;
  if (map.Hero()) map.Hero()->MoveEnd = GetTickCount();
}

void FadeOut(TMAP& map, TScript& s) {
  const int32_t* a = s.Args;
  StartFade(a[0], a[1], a[2], 1, static_cast<uint32_t>(a[3] > 0 ? a[3] : 1));
  map.Script.State = SCRIPT_FADE;
}
void FadeIn(TMAP&, TScript& s) {
  const int32_t* a = s.Args;
  StartFade(a[0], a[1], a[2], 0, static_cast<uint32_t>(a[3] > 0 ? a[3] : 1));
}

void SubScript(TMAP& map, TScript& s) {
  if (s.Tokens.size() > 1 && SafeScriptName(s.Tokens[1], "subscript"))
    RunScriptFile(map, "Script\\" + s.Tokens[1] + ".SCP");
}

void Delay(TMAP& map, TScript& s) {
  map.WaitStart = GetTickCount();
  // A negative time would be read as about 49 days: it waits no time at all.
  map.WaitLength = static_cast<uint32_t>(s.Args[0] > 0 ? s.Args[0] : 0);
  map.Script.State = SCRIPT_DELAY;
}

void WaitClick(TMAP& map, TScript&) {
  map.SubState = SUB_WAIT;
}

void Ending(TMAP& map, TScript&) {
  map.SubState = SUB_ENDING;
}

// Story counters wrap at 32 bits, as the game's own integers do.
int32_t Wrap(int64_t v) {
  return static_cast<int32_t>(static_cast<uint32_t>(v));
}

void AddMapCI(TMAP& map, TScript& s) {
  map.Session.Mapci = Wrap(int64_t{map.Session.Mapci} + s.Args[0]);
}
void SubMapCI(TMAP& map, TScript& s) {
  map.Session.Mapci = Wrap(int64_t{map.Session.Mapci} - s.Args[0]);
}
void SetMapCI(TMAP& map, TScript& s) {
  map.Session.Mapci = s.Args[0];
}

template <int Sign>
void ChangeManCI(TMAP& map, TScript& s) {
  const int32_t i = s.Args[0];
  if (i < 0 || i >= kManciCount) return;
  map.Session.Manci[i] =
      Sign == 0 ? s.Args[1] : Wrap(int64_t{map.Session.Manci[i]} + Sign * int64_t{s.Args[1]});
}

void CountIndex(TMAP& map, TScript& s) {
  const int32_t i = s.Args[0], v = s.Args[1];
  if (i > 0 && i < kManciCount && map.Session.Manci[i] < v) {
    map.Script.WatchIndex = i;
    map.Script.WatchValue = v;
  }
}

void SetManCI(TMAP& map, TScript& s) {
  ChangeManCI<0>(map, s);
}
void AddManCI(TMAP& map, TScript& s) {
  ChangeManCI<1>(map, s);
}
void SubManCI(TMAP& map, TScript& s) {
  ChangeManCI<-1>(map, s);
}

}  // namespace commands
