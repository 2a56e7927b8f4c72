// Fire walls: they rise under the hero, burn for their time, and die down. The hero standing
// on a burning one pays its rate in HP per second (HeroCombatTick takes it).
#include <algorithm>
#include <memory>

#include "anim/ActionCode.h"
#include "anim/HumanAnm.h"
#include "combat/Combat.h"
#include "data/Tables.h"
#include "map/Map.h"
#include "platform/Clock.h"

using namespace platform;

namespace {

// The phases of a wall, shown as the directions of its action.
enum WallPhase : int32_t { WALL_RISING = 0, WALL_BURNING = 1, WALL_DYING = 2 };
// Kinds in the timed-effect list: the phase is kept apart from the direction shown, so an
// animation with fewer directions cannot hold a wall in one phase for ever.
constexpr int32_t kWallKind = 30;
// Squared distance within which the hero stands in the flames.
constexpr float kBurnD2 = 80.0f;

void Show(EFFECT_ANM& w, int phase, int mode) {
  const uint32_t interval = w.FrameInterval;
  w.SetCurAnm(w.ActionCode, phase);
  w.FrameInterval = interval;
  w.Mode = mode;
  w.Done = 0;
  w.Kind = kWallKind + phase;
}

bool Finished(const EFFECT_ANM& w) {
  return w.Done || w.FrameCount() == 0;
}

}  // namespace

void CastFireWall(TMAP& map, HumanAnm& c) {
  const int32_t row = c.DataPtr->FireSkillRow;
  if (!map.Hero() || row <= 0 || static_cast<size_t>(row) >= Data.FireSkills.size()) return;
  const FireSkillRec& f = Data.FireSkills[static_cast<size_t>(row)];
  auto w = std::make_unique<EFFECT_ANM>("FireWall");
  w->PosX = map.Hero()->PosX;
  w->PosY = map.Hero()->PosY;
  w->Owner = &c;
  w->Obj.DrawMode = 1;
  w->SetCurAnm(ACT_FIREWALL + f.ShotAnm, WALL_RISING);
  w->Mode = 1;
  w->Done = 0;
  w->Kind = kWallKind + WALL_RISING;
  w->FrameInterval = static_cast<uint32_t>(std::max(f.ShotFrameMs, 0));
  w->LastFrameTick = w->MoveTick = GetTickCount();
  w->EndTick = static_cast<uint32_t>(std::max(f.BurnTime, 0));
  w->Rate = std::max(f.AtkPct, 0);
  map.Content.TimedEffects.push_back(std::move(w));
}

void UpdateFireWalls(TMAP& map) {
  auto& list = map.Content.TimedEffects;
  const uint32_t now = GetTickCount();
  map.FireTick = 0;
  for (size_t i = 0; i < list.size();) {
    EFFECT_ANM& w = *list[i];
    w.Update(static_cast<float>(map.CameraX), static_cast<float>(map.CameraY));
    switch (w.Kind - kWallKind) {
      case WALL_RISING:
        if (Finished(w)) {
          Show(w, WALL_BURNING, 0);
          w.MoveTick = now;
          w.EndTick += now;
        }
        break;
      case WALL_BURNING:
        if (map.Hero()) {
          const float dx = map.Hero()->PosX - w.PosX, dy = map.Hero()->PosY - w.PosY;
          if (dx * dx + dy * dy < kBurnD2) {
            map.FireTick = static_cast<int>(now);
            map.FireSum = std::max(map.FireSum, w.Rate);
          }
        }
        if (TickDiff(now, w.EndTick) > 0) Show(w, WALL_DYING, 1);
        break;
      default:
        if (Finished(w)) {
          list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
          continue;
        }
        break;
    }
    ++i;
  }
}
