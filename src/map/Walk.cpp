// The hero's walk (turn, straight moves, paths round what blocks it, re-aiming while the
// button is held) and the movement step of people and monsters.
#include <cmath>
#include <cstdio>

#include "anim/AStar.h"
#include "anim/ActionCode.h"
#include "anim/Behaviour.h"
#include "anim/Movement.h"
#include "map/Map.h"
#include "map/ScriptDriver.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Mouse.h"
#include "platform/Random.h"

using namespace platform;

namespace {
bool Standing(const HumanAnm& a) {
  return a.ActionCode == ACT_BSTAND || a.ActionCode == ACT_TSTAND;
}
uint32_t RestTime() {
  return static_cast<uint32_t>(Random() % 5) * 1000u + 2000u;
}

// How far from a blocked click the hero looks for a cell to stand on, in cells: a barrel or a
// person is a cell or two, the front of a house a few.
constexpr int kStandReach = 6;
// Times one walk goes round people who step into it before the hero waits.
constexpr int kDetoursPerWalk = 4;

// People block the hero's search as props do: the cells within touching distance of each
// standing person are closed for one search and opened again after. Monsters are not closed:
// the hero walks into them to fight.
class PeopleClosed {
 public:
  PeopleClosed(TMAP& map, const HumanAnm& hero) : map_(map) {
    for (const auto& a : map.Content.Actors) {
      if (a.get() == &hero || !a->DataPtr || a->DataPtr->IsMonster || a->DataPtr->HP() <= 0 ||
          a->PosZ != 0)
        continue;
      const int reach2 = a->DataPtr->R2 + hero.DataPtr->R2;
      const int reach = static_cast<int>(std::sqrt(static_cast<float>(reach2))) / kCellSize + 1;
      const int px = static_cast<int>(a->PosX) / kCellSize,
                py = static_cast<int>(a->PosY) / kCellSize;
      for (int cy = py - reach; cy <= py + reach; ++cy)
        for (int cx = px - reach; cx <= px + reach; ++cx) {
          if (cx < 0 || cy < 0 || cx >= map.GridWidth || cy >= map.GridHeight) continue;
          const float dx = static_cast<float>(cx * kCellSize + kCellSize / 2) - a->PosX;
          const float dy = static_cast<float>(cy * kCellSize + kCellSize / 2) - a->PosY;
          if (dx * dx + dy * dy >= static_cast<float>(reach2)) continue;
          const size_t at = static_cast<size_t>(cy) * map.GridWidth + cx;
          if (map.Grid[at] & 1u) continue;
          saved_.push_back(at);
          map.Grid[at] |= 1u;
        }
    }
    if (!saved_.empty()) map.PathFinder.GridChanged();
  }
  ~PeopleClosed() {
    for (const size_t at : saved_) map_.Grid[at] &= ~1u;
    if (!saved_.empty()) map_.PathFinder.GridChanged();
  }
  PeopleClosed(const PeopleClosed&) = delete;
  PeopleClosed& operator=(const PeopleClosed&) = delete;

 private:
  TMAP& map_;
  std::vector<size_t> saved_;
};
}  // namespace

const DoorRec* TMAP::Door(int number) {
  if (number <= 0) return nullptr;
  if (number >= kDoorCount) {
    if (!door_reported_)
      platform::LogProblem("map: %s: a cell names door %d; doors are numbered 1-%d\n",
                           MapName().c_str(), number, kDoorCount - 1);
    door_reported_ = true;
    return nullptr;
  }
  return &DoorTable[number];
}

bool TMAP::ArrivalCheck() {
  // A box the hero was sent to open; every other pending action is the fighting's.
  if (Content.Hero && Content.Hero->DataPtr->AttackID == kAttackOpenBox) return ArriveAtBox(*this);
  return Rules && Rules->Arrival(*this);
}

void TMAP::ResumeHunt(HumanAnm& a, int state) {
  CombatStats& s = *a.DataPtr;
  // People have no hunt to take up: they rest, then wander again.
  a.FreeType = s.IsMonster ? state : BEHAVE_IDLE;
  s.Stagger = 0;
  a.Speed = static_cast<float>(s.WalkSpeed) * 0.001f;
}

HumanAnm* TMAP::FindBlocker(HumanAnm& a, int ignore) {
  if (ignore == 1) return nullptr;
  for (auto& other : Content.Actors)
    if (other.get() != &a && other->DataPtr->HP() > 0 && Approaching(a, *other)) return other.get();
  return nullptr;
}

void TMAP::BeginWalk() {
  if (!Content.Hero) return;
  Content.Hero->SetTargetView(static_cast<float>(CameraX), static_cast<float>(CameraY), MouseX,
                              MouseY);
  Content.Hero->TurnTo(DungeonMap);
  SubState = SUB_TURN;
  WalkDetours = 0;
}

void TMAP::FindPath() {
  HumanAnm& hero = *Content.Hero;
  hero.Stand(DungeonMap, hero.Dir);
  SubState = SUB_FREE;
  // A hero already on a path is headed for its last cell, not the waypoint in hand.
  if (!hero.Path.empty()) hero.SetTargetCell(hero.Path.back().first, hero.Path.back().second);
  const PeopleClosed people(*this, hero);
  int tx = static_cast<int>(hero.TargetX) / kCellSize,
      ty = static_cast<int>(hero.TargetY) / kCellSize;
  // The hero's own cell may be marked blocked (it stands on an object's edge, or beside a
  // person): it is opened for the search only.
  const int ox = hero.PrevX / kCellSize, oy = hero.PrevY / kCellSize;
  uint32_t* own = ox >= 0 && oy >= 0 && ox < GridWidth && oy < GridHeight
                      ? &Grid[static_cast<size_t>(oy) * GridWidth + ox]
                      : nullptr;
  const uint32_t saved = own ? *own : 0;
  if (own) *own &= ~1u;
  bool found = false;
  if (PathFinder.Walkable(tx, ty)) {
    found = BuildPath(PathFinder, hero);
  } else if (NearestStandCell(PathFinder, tx, ty, ox, oy, kStandReach, tx, ty)) {
    hero.SetTargetCell(tx, ty);
    found = BuildPath(PathFinder, hero);
  }
  if (own) *own = saved;
  if (!found || hero.Path.empty()) return;
  hero.PathIndex = 0;
  hero.NextWaypoint();
  ShowKeepingFrame(hero, hero.ActionCode, hero.TempDir);
  hero.StartMove();
  SubState = SUB_WALK;
}

void TMAP::TurnStep() {
  HumanAnm& hero = *Content.Hero;
  if (hero.AnmMode != 0) return;
  hero.StartMove();
  SubState = SUB_WALK;
  hero.PathIndex = -1;
  hero.Path.clear();
}

// What the cell the hero is about to step onto does to the walk: true when it may move there.
bool TMAP::StepOntoCell(float nx, float ny) {
  const uint32_t cx = static_cast<uint32_t>(nx) / kCellSize,
                 cy = static_cast<uint32_t>(ny) / kCellSize;
  HeroCell = static_cast<int>(cy * static_cast<uint32_t>(GridWidth) + cx);
  const uint32_t cell = CellAt(static_cast<int>(cx), static_cast<int>(cy));
  const int door = CellDoor(cell), event = CellEvent(cell);
  if (const DoorRec* d = Door(door)) {
    Content.Hero->Stand(DungeonMap, Content.Hero->Dir);
    LastDoor = door;
    LastDoorCell = HeroCell;
    if (d->Kind == 2) {
      RunDoorSection(*this, MapName(), door);
      SubState = SUB_FREE;
    } else {
      SubState = SUB_DOOR;
    }
    return false;
  }
  if (event > 0 && Script.State == SCRIPT_IDLE) {
    RunEventSection(*this, MapName(), event);
    return false;
  }
  const bool blocked = !PathFinder.Walkable(static_cast<int>(cx), static_cast<int>(cy));
  if (blocked && Content.Hero->PathIndex == -1) {
    FindPath();
    return false;
  }
  return !blocked || Content.Hero->PathIndex != -1;
}

void TMAP::HeroStep() {
  HumanAnm& hero = *Content.Hero;
  const uint32_t now = GetTickCount();
  if (TickDiff(hero.MoveEnd, now) > 0) {
    hero.PrevX = static_cast<int32_t>(hero.PosX);
    hero.PrevY = static_cast<int32_t>(hero.PosY);
    const float dt = static_cast<float>(now - hero.MoveTick);
    const float nx = hero.PosX + hero.VelX * dt, ny = hero.PosY + hero.VelY * dt;
    if (!StepOntoCell(nx, ny)) return;
    hero.PosX = nx;
    hero.PosY = ny;
    if (const HumanAnm* blocker = FindBlocker(hero, 0)) {
      if (!ArrivalCheck()) {
        // A person in the way is walked round; a monster is met (the fight is the player's).
        if (!blocker->DataPtr->IsMonster && WalkDetours < kDetoursPerWalk) {
          ++WalkDetours;
          FindPath();
          if (SubState == SUB_WALK) return;
        }
        SubState = SUB_FREE;
        if (!Standing(hero)) hero.Stand(DungeonMap, hero.Dir);
      }
    } else if (Standing(hero)) {
      if (RunMode)
        hero.Run(DungeonMap, hero.TempDir);
      else
        hero.Walk(DungeonMap, hero.TempDir);
    }
    hero.MoveTick = now;
    return;
  }
  if (ArrivalCheck()) return;
  if (hero.PathIndex == -1) {
    if (::LButtonDown && !Panels.Holding()) {
      hero.SetTargetView(static_cast<float>(CameraX), static_cast<float>(CameraY), MouseX, MouseY);
      hero.StartMove();
      hero.Path.clear();
    } else {
      hero.PosX = hero.TargetX;
      hero.PosY = hero.TargetY;
      SubState = SUB_FREE;
      hero.Stand(DungeonMap, hero.Dir);
      ArriveAtItem(*this);
    }
    return;
  }
  hero.NextWaypoint();
  hero.StartMove();
}

void TMAP::MonsterStep(HumanAnm& a) {
  const uint32_t now = GetTickCount();
  if (TickDiff(a.MoveEnd, now) > 0) {
    a.PrevX = static_cast<int32_t>(a.PosX);
    a.PrevY = static_cast<int32_t>(a.PosY);
    const int32_t elapsed = TickDiff(now, a.MoveTick);
    const float dt = static_cast<float>(elapsed > 0 ? elapsed : 0);
    const float nx = a.PosX + a.VelX * dt, ny = a.PosY + a.VelY * dt;
    if (PathFinder.Walkable(static_cast<int>(nx) / kCellSize, static_cast<int>(ny) / kCellSize)) {
      a.PosX = nx;
      a.PosY = ny;
      if (HumanAnm* blocker = FindBlocker(a, a.FreeType == BEHAVE_KNOCKED_BACK ? 1 : 0)) {
        a.PosX = static_cast<float>(a.PrevX);
        a.PosY = static_cast<float>(a.PrevY);
        a.Stand(DungeonMap, a.Dir);
        a.MoveEnd = now + RestTime();
        switch (a.FreeType) {
          case BEHAVE_WANDER_WALK:
          case BEHAVE_ROAM_WALK:
            a.FreeType = BEHAVE_IDLE;
            break;
          case BEHAVE_SCRIPT_WALK:
            a.FreeType = a.SavedFreeType;
            break;
          case BEHAVE_CHASE:
          case BEHAVE_STEP_ASIDE:
            Detour(a, *blocker);
            break;
          case BEHAVE_FOLLOW_PATH:
          case BEHAVE_KNOCKED_BACK:
            ResumeHunt(a, BEHAVE_ALERT);
            break;
          default:
            break;
        }
      } else if (a.FreeType != BEHAVE_KNOCKED_BACK && Standing(a)) {
        if (RunMode)
          a.Run(DungeonMap, a.Dir);
        else
          a.Walk(DungeonMap, a.Dir);
      }
      a.MoveTick = now;
      return;
    }
    if (a.FreeType == BEHAVE_FOLLOW_PATH) return;
    if (a.FreeType == BEHAVE_STEP_ASIDE || a.FreeType == BEHAVE_KNOCKED_BACK) {
      ResumeHunt(a, BEHAVE_ALERT);
    } else if (!DungeonMap || a.FreeType == BEHAVE_ROAM_WALK) {
      a.Stand(DungeonMap, a.Dir);
      a.MoveEnd = now + RestTime();
      a.FreeType = BEHAVE_IDLE;
    } else if (PathFinder.Walkable(static_cast<int>(a.TargetX) / kCellSize,
                                   static_cast<int>(a.TargetY) / kCellSize) &&
               PathFinder.Walkable(a.PrevX / kCellSize, a.PrevY / kCellSize)) {
      SetAStar(PathFinder, a);
    }
    return;
  }
  if (a.FreeType != BEHAVE_FOLLOW_PATH) {
    a.Stand(DungeonMap, a.Dir);
    a.MoveEnd = now + RestTime();
    // Arrived: the rest that follows is no move.
    a.VelX = a.VelY = 0;
  }
  if (a.FreeType == BEHAVE_CHASE) return;
  if (a.FreeType == BEHAVE_FOLLOW_PATH && a.PathIndex != -1) {
    a.NextWaypoint();
    ShowKeepingFrame(a, 1, a.TempDir);
    a.StartMove();
  } else if (a.FreeType == BEHAVE_FOLLOW_PATH || a.FreeType == BEHAVE_STEP_ASIDE ||
             a.FreeType == BEHAVE_KNOCKED_BACK) {
    a.Path.clear();
    a.PathIndex = -1;
    ResumeHunt(a, BEHAVE_ALERT);
  } else {
    a.FreeType = BEHAVE_IDLE;
  }
}

void TMAP::MouseMove(int x, int y) {
  if (Mode != MAPMODE_GAME || !WorldActive || !Content.Hero) return;
  Talk.MouseMove(x, y);
  HumanAnm& hero = *Content.Hero;
  const int mx = (CameraX + MouseX) & ~15, my = (CameraY + MouseY) & ~15;
  if (SubState == SUB_WALK && ::LButtonDown && !Panels.Holding()) {
    if (static_cast<float>(mx) == hero.TargetX) return;
    hero.SetTargetView(static_cast<float>(CameraX), static_cast<float>(CameraY), MouseX, MouseY);
    ShowKeepingFrame(hero, hero.ActionCode, hero.TempDir);
    hero.StartMove();
    SubState = SUB_WALK;
    hero.PathIndex = -1;
    hero.Path.clear();
  } else if (SubState == SUB_HOLD_ATTACK) {
    if (mx == (static_cast<int>(hero.TargetX) & ~15) &&
        my == (static_cast<int>(hero.TargetY) & ~15))
      return;
    hero.SetTargetView(static_cast<float>(CameraX), static_cast<float>(CameraY), MouseX, MouseY);
    hero.Dir = 0;
    hero.StartMove();
    hero.PathIndex = -1;
    hero.Path.clear();
  }
}

void TMAP::LButtonDown(int x, int y) {
  if (Mode == MAPMODE_EDITOR && Editor) return Editor->LButtonDown(x, y);
  if (Mode != MAPMODE_GAME || !WorldActive || !Content.Hero) return;
  if (Script.State == SCRIPT_TALK) {
    if (SubState == SUB_FREE) Talk.LButtonDown(x, y, GetTickCount());
    return;
  }
  // While a script runs (and is not waiting for the talk window) clicks in the world wait.
  if (Script.State != SCRIPT_IDLE && Script.State != SCRIPT_TALK) return;
  if (SubState == SUB_DEAD_LAST) {
    if (Rules) Rules->DeathClick(*this, x, y);
    return;
  }
  if (Panels.LButtonDown(*this, x, y)) return;
  // Panels, the talk window and combat take their clicks here as they arrive.
  if (SubState == SUB_FREE || SubState == SUB_WALK) {
    PickIndex = -1;
    CombatStats& hs = *Content.Hero->DataPtr;
    hs.AttackID = 0;
    if (HoverNpc >= 0) {
      HumanAnm* person = FindActor(HoverNpc);
      if (person && DungeonMap && person->DataPtr->IsMonster) {
        if (Rules) Rules->AttackClick(*this, *person);
        return;
      }
      if (person && SquaredDistance(Content.Hero->PosX, Content.Hero->PosY, person->PosX,
                                    person->PosY) <= 14400) {
        SubState = SUB_FREE;
        Content.Hero->Stand(DungeonMap, Content.Hero->Dir);
        TalkNow(*this, HoverNpc);
        return;
      }
      // Too far to talk: the talk starts when the hero arrives.
      if (person && Rules) {
        hs.AttackID = kArriveTalk;
        hs.PendingId = HoverNpc;
        hs.Target = person;
      }
    }
    if (HoverNpc < 0 && ClickLoot(*this)) return;
    // A plain walk forgets what an earlier click was walking to.
    Loot.PickItem = 0;
    Loot.PendingBox = nullptr;
    BeginWalk();
  }
}

void TMAP::HeroFrame() {
  if (!Content.Hero) return;
  if (Rules) Rules->HeroTick(*this);
  if (SubState == SUB_TURN)
    TurnStep();
  else if (SubState == SUB_WALK)
    HeroStep();
  else if (SubState == SUB_DOOR)
    DoorChange();
  else if (Rules)
    Rules->HeroStep(*this, *Content.Hero);
  FollowHero();
}
