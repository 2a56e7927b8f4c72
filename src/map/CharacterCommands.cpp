// The commands that act on single characters: creating one, sending it walking, setting its
// behaviour, its wander rectangle and its size, and the script's own sound slots.
#include <algorithm>
#include <climits>
#include <memory>

#include "anim/Behaviour.h"
#include "audio/SoundBank.h"
#include "map/CommandHandlers.h"
#include "map/Map.h"
#include "map/ScriptDriver.h"
#include "platform/Clock.h"
#include "platform/Mouse.h"
#include "platform/Trace.h"

using namespace platform;

namespace {

// The four sounds a script may hold at once (playdirsound, stopsound).
int g_script_sounds[4] = {-1, -1, -1, -1};

std::string Token(const TScript& s, size_t i) {
  return i < s.Tokens.size() ? s.Tokens[i] : std::string();
}

}  // namespace

namespace commands {

void LoadChar(TMAP& map, TScript& s) {
  const std::string anm = Token(s, 1);
  if (anm.empty() || !SafeScriptName(anm, "loadchar")) return;
  auto a = std::make_unique<HumanAnm>(anm.c_str());
  a->ID = s.Args[0];
  a->SetAction(s.Args[1], ((s.Args[2] % 8) + 8) % 8, 0);
  a->PlaceAt(static_cast<float>(s.Args[3] & ~31), static_cast<float>(s.Args[4] & ~31));
  a->PosZ = 0;
  if (map.Rules) map.Rules->SetupFigure(map, *a);
  // Just before the hero, which stays last in the list.
  auto& list = map.Content.Actors;
  auto hero =
      std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == map.Hero(); });
  list.insert(hero, std::move(a));
}

void WalkTo(TMAP& map, TScript& s) {
  if (s.Args[0] == 0) {
    if (!map.Hero()) return;
    map.Hero()->DataPtr->AttackID = 0;
    // As a click on that point of the map would.
    map.Hero()->SetTargetView(static_cast<float>(map.CameraX), static_cast<float>(map.CameraY),
                              s.Args[1] - map.CameraX, s.Args[2] - map.CameraY);
    map.Hero()->TurnTo(map.DungeonMap);
    map.SubState = SUB_TURN;
    return;
  }
  HumanAnm* c = map.FindActor(s.Args[0]);
  if (!c) {
    PlayWave(SndWarning, 0);
    return;
  }
  c->WalkTo(map.DungeonMap, static_cast<float>(s.Args[1]), static_cast<float>(s.Args[2]));
}

void FreeChar(TMAP& map, TScript& s) {
  HumanAnm* c = map.FindActor(s.Args[0]);
  if (!c) return;
  c->FreeType = s.Args[1];
  CombatStats& st = *c->DataPtr;
  st.HomeX = st.HomeY = 0;
  st.HomeW = map.Floor.MapWidth;
  st.HomeH = map.Floor.MapHeight;
  c->MoveEnd = GetTickCount();
}

void FreeRange(TMAP& map, TScript& s) {
  HumanAnm* c = map.FindActor(s.Args[0]);
  if (!c) return;
  // An inverted rectangle is read the right way round; an empty one keeps the figure on its
  // corner (wandering draws its target modulo the width and height).
  const int64_t x1 = s.Args[1], y1 = s.Args[2], x2 = s.Args[3], y2 = s.Args[4];
  CombatStats& st = *c->DataPtr;
  st.HomeX = static_cast<int32_t>(std::min(x1, x2));
  st.HomeY = static_cast<int32_t>(std::min(y1, y2));
  st.HomeW =
      static_cast<int32_t>(std::min<int64_t>(INT32_MAX, std::max<int64_t>(1, std::abs(x2 - x1))));
  st.HomeH =
      static_cast<int32_t>(std::min<int64_t>(INT32_MAX, std::max<int64_t>(1, std::abs(y2 - y1))));
  c->MoveEnd = GetTickCount();
}

void ActionChar(TMAP& map, TScript& s) {
  HumanAnm* c = map.FindActor(s.Args[0]);
  if (!c) return;
  const int32_t mode = s.Args[1];
  if (mode == 0 || mode == 1) {
    c->DoAction(map.DungeonMap, c->Dir);
    if (mode == 1) {
      c->ReturnCode = 3;
      c->AnmMode = 0;
    }
    c->FreeType = BEHAVE_SCRIPT_ACTION;
  } else {
    c->FreeType = mode;
  }
}

void RadChar(TMAP& map, TScript& s) {
  HumanAnm* c = map.FindActor(s.Args[0]);
  if (!c) return;
  // The square must fit 32 bits: radii past 46340 are held there.
  const int32_t r = std::clamp(s.Args[1], 0, 46340);
  c->DataPtr->Radius = r;
  c->DataPtr->R2 = r * r;
}

void PlayDirSound(TMAP&, TScript& s) {
  const int32_t slot = s.Args[0];
  const std::string name = Token(s, 2);
  if (slot < 0 || slot > 3 || name.empty() || !SafeScriptName(name, "playdirsound")) return;
  // The slot's older sound is let go first: repeated talks would fill the bank.
  int& handle = g_script_sounds[slot];
  if (handle >= 0) {
    StopWave(handle);
    ReleaseWave(&handle);
  }
  handle = LoadWave(("Data\\Wave\\" + name + ".wav").c_str());
  PlayWave(handle, 0);
  TraceEvent("sound", ", \"slot\": " + std::to_string(slot) + ", \"name\": " + JsonString(name) +
                          ", \"loaded\": " + (handle >= 0 ? "true" : "false"));
}

void StopSound(TMAP&, TScript& s) {
  const int32_t slot = s.Args[0];
  if (slot < 0 || slot > 3) return;
  int& handle = g_script_sounds[slot];
  if (handle >= 0) StopWave(handle);
  TraceEvent("sound", ", \"slot\": " + std::to_string(slot) + ", \"stop\": true");
  ReleaseWave(&handle);
  handle = -1;
}

}  // namespace commands
