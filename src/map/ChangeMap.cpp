// Switching maps and setting up the hero on the new one.
#include <cstdio>
#include <cstring>

#include "anim/ActionCode.h"
#include "audio/SoundBank.h"
#include "data/CharPoints.h"
#include "data/Tables.h"
#include "map/Map.h"
#include "map/ScriptDriver.h"
#include "platform/GameFiles.h"
#include "platform/Log.h"
#include "platform/Mouse.h"
#include "platform/Trace.h"

void TMAP::SetupHero() {
  auto hero = std::make_unique<HumanAnm>(Session.HeroIndex == 0 ? "Char001" : "Char002");
  hero->ID = Session.HeroIndex == 0 ? 1 : 2;
  hero->SetActionByName("TSTAND", 0, 0);
  hero->PosX = 800;
  hero->PosY = 800;
  CombatStats& s = *hero->DataPtr;
  s.HomeX = 0;
  s.HomeY = 0;
  s.HomeW = Floor.MapWidth;
  s.HomeH = Floor.MapHeight;
  s.Radius = Session.HeroIndex == 0 ? 48 : 58;
  s.R2 = s.Radius * s.Radius;
  s.ShareLife(&Session.Hero);
  hero->Speed = HeroSpeed(RunMode != 0);
  Content.Hero = hero.get();
  Content.Actors.push_back(std::move(hero));
  for (auto* slot : {&Content.HitEffect1, &Content.HitEffect2}) {
    *slot = std::make_unique<EFFECT_ANM>("Hit");
    (*slot)->SetCurAnm(ACT_HIT_SPARK + 4, 0);
    (*slot)->FrameInterval = 100;
    (*slot)->Active = 0;
  }
}

bool TMAP::ChangeMap(const std::string& name, int x, int y) {
  // Whether the map can be loaded is known before anything of the old one is let go.
  if (!GameRoot || !GameRoot->Exists(MapPath(name + ".Map"))) {
    platform::LogProblem("map: Data\\Map\\%s.Map not found; the hero stays\n", name.c_str());
    SubState = SUB_FREE;
    return false;
  }
  if (Header.MapName[0] != 0)
    platform::LogVerbose("map: %s to %s at %d,%d\n", MapName().c_str(), name.c_str(), x, y);
  else
    platform::LogVerbose("map: %s at %d,%d\n", name.c_str(), x, y);
  // An open panel goes first: a dragged item lands back in the bag before the map changes.
  Panels.ClosePanel(*this);
  LeaveFloor();
  const int old_x = CameraX, old_y = CameraY;
  CameraX = x - 400;
  CameraY = y - 300;
  MouseMapX = CameraX + MouseX;
  MouseMapY = CameraY + MouseY;
  if (!LoadProject(name + ".Map")) {
    // The map cannot be loaded: the hero stays where it was.
    CameraX = old_x;
    CameraY = old_y;
    SubState = SUB_FREE;
    return false;
  }
  if (Rules)
    for (auto& a : Content.Actors) Rules->SetupFigure(*this, *a);
  SetupHero();
  if (DungeonMap) {
    // This game's own floor when the hero left it since the last save, else the saved one
    // (which a new game no longer counts).
    if (const auto* left = Session.LeftFloor(MapName()))
      RestoreGroundItems(*left, Content.GroundItems);
    else if (!Session.ForgetOldFloors)
      LoadGroundItems(Session, MapName(), Content.GroundItems);
  }
  NumberGroundItems(*this);
  // The map's script section: doors, people, music; run to its end now.
  LoadTalk(*this);
  ReportScriptProblems(*this);
  RunScriptSection(*this, "Script\\" + MapPrefix(MapName()) + "_MAP.SCP", "[" + MapName() + "]");
  if (Floor.MapWidth < x) {
    x = Floor.MapWidth / 2;
    CameraX = x - 400;
  }
  if (Floor.MapHeight < y) {
    y = Floor.MapHeight / 2;
    CameraY = y - 300;
  }
  MouseMapX = CameraX + MouseX;
  MouseMapY = CameraY + MouseY;
  // The hero stands at its new place, whatever it was doing on the map it left (a walk that ran
  // onto an event, say): a walk carried over would aim at a target of the old map.
  Content.Hero->PlaceAt(static_cast<float>(x), static_cast<float>(y));
  SubState = SUB_FREE;
  ClearNumberedSounds();
  LocationRec& rec = DungeonMap ? Session.Dungeon : Session.Town;
  rec.HeroIndex = Session.HeroIndex;
  std::memcpy(rec.MapName, Header.MapName, sizeof rec.MapName);
  rec.X = x;
  rec.Y = y;
  FireTick = PrevFireTick = FireSum = 0;
  TraceEvent("map", ", \"name\": " + JsonString(MapName()) + ", \"x\": " + std::to_string(x) +
                        ", \"y\": " + std::to_string(y));
  return true;
}

void TMAP::DoorChange() {
  const int d = LastDoor;
  if (d <= 0 || d >= 32) {
    SubState = SUB_FREE;
    return;
  }
  const DoorRec door = DoorTable[d];
  TraceEvent("door", ", \"id\": " + std::to_string(d));
  const std::string left = MapName();
  SubState = SUB_FREE;
  if (!ChangeMap(FieldText(door.MapName), door.X, door.Y)) return;
  if (door.Kind == 1) RunDoorSection(*this, left, d);
}
