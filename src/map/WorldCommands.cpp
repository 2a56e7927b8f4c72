// The commands that act on the world: map changes, where people stand and face, the doors, the
// music, the footsteps, and the kill of every monster (through the map's rules).
#include <cstring>

#include "audio/DXShow.h"
#include "map/CommandHandlers.h"
#include "map/Map.h"
#include "map/ScriptDriver.h"

namespace {

int Direction(int32_t d) {
  return ((d % 8) + 8) % 8;
}

}  // namespace

namespace commands {

template <bool Turn>
void ChangeMapTo(TMAP& map, TScript& s) {
  if (s.Tokens.size() < 2 || !SafeScriptName(s.Tokens[1], Turn ? "map" : "loadmap")) return;
  // A failed change keeps the hero where it stands, facing as before.
  if (map.ChangeMap(s.Tokens[1], s.Args[0], s.Args[1]) && Turn && map.Hero())
    map.Hero()->SetDir(Direction(s.Args[2]));
}

void FaceTo(TMAP& map, TScript& s) {
  if (HumanAnm* c = map.FindActor(s.Args[0])) c->Stand(map.DungeonMap, Direction(s.Args[1]));
}

void MoveTo(TMAP& map, TScript& s) {
  HumanAnm* c = map.FindActor(s.Args[0]);
  if (!c) return;
  const bool placed = s.Tokens.size() >= 5;
  c->PlaceAt(static_cast<float>(placed ? s.Args[1] : 0),
             static_cast<float>(placed ? s.Args[2] : 0));
  c->TempDir = placed ? s.Args[3] % 8 : 0;
}

// alldead: the fighting kills; a map without rules has no monsters to kill.
void AllDead(TMAP& map, TScript&) {
  if (map.Rules) map.Rules->KillAll(map);
}

void SetDoor(TMAP& map, TScript& s) {
  const int32_t* a = s.Args;
  if (a[0] < 0 || a[0] >= kDoorCount) return;
  DoorRec& d = map.DoorTable[a[0]];
  d.A = a[1];
  d.Kind = a[2];
  d.B = a[3];
  std::memcpy(d.MapName, s.TextArg, sizeof d.MapName);
  d.X = a[4];
  d.Y = a[5];
  d.Zero = 0;
}

void PlayBgMusic(TMAP& map, TScript& s) {
  const int32_t n = s.Args[0];
  if (n == map.MusicNumber || !DXShow) return;
  map.MusicNumber = n;
  char path[48];
  std::snprintf(path, sizeof path, "Data\\MP3\\%02d.Mp3", n);
  DXShow->OpenSoundClip(path);
  DXShow->PlaySoundClip();
  DXShow->SetSoundClipVolume(SoundClipVolume);
}

void StopBgMusic(TMAP&, TScript&) {
  if (DXShow) DXShow->CloseSoundClip();
}

void StepSnd(TMAP& map, TScript& s) {
  const int32_t kind = s.Args[0];
  if (kind == -1) {
    map.Play.StepSoundTable = kDefaultStepSounds;
  } else if (kind >= 0 && kind < 8) {
    map.Play.StepSoundTable[kind] = s.Args[1];
  }
}

void LoadStepSnd(TMAP& map, TScript&) {
  map.Steps.Load(map.Play.StepSoundTable);
}

void DefStepSnd(TMAP& map, TScript&) {
  map.Play.StepSoundTable = kDefaultStepSounds;
  map.Steps.Load(map.Play.StepSoundTable);
}

// map turns the hero to the line's direction; loadmap leaves it facing as it did.
void MapCommand(TMAP& map, TScript& s) {
  ChangeMapTo<true>(map, s);
}
void LoadMap(TMAP& map, TScript& s) {
  ChangeMapTo<false>(map, s);
}

}  // namespace commands
