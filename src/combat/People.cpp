/*
 * Sets up the map's figures from the data tables and runs their behaviour on each tick.
 * SetuptempRun first gives a figure defaults, then overrides them from its person row or its
 * monster row: home rectangle, speed, level-scaled HP and MP, skill rows and a regeneration glow.
 * MonsterThink is the per-tick driver. For each actor listed before the hero it regenerates, hands
 * monsters to MonsterFrame, runs people through an idle, action and wander cycle, and moves any
 * figure that ended in a blocked cell back to its start. After all figures it updates projectiles
 * and fire walls. Wander picks the random walk targets inside the home rectangle.
 */
#include "combat/People.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "anim/AStar.h"
#include "anim/ActionCode.h"
#include "anim/Behaviour.h"
#include "combat/Combat.h"
#include "data/CharPoints.h"
#include "data/Tables.h"
#include "map/Map.h"
#include "map/ScriptDriver.h"
#include "platform/Clock.h"
#include "platform/Random.h"

using namespace platform;

namespace {

uint32_t RestDelay() {
  // Random() % 10 gives 0–9, so the delay is 500, 1000, …, 5000 ms.
  return static_cast<uint32_t>(Random() % 10) * 500u + 500u;
}

// Linear search for the first row with this Id. *row is written only when a row is found.
const NameIdRec* PersonRow(int32_t id, int* row) {
  for (size_t i = 0; i < Data.NameId.size(); ++i)
    if (Data.NameId[i].Id == id) {
      *row = static_cast<int>(i);
      return &Data.NameId[i];
    }
  return nullptr;
}

const MonsterRec* MonsterRow(int32_t id, int* row) {
  for (size_t i = 0; i < Data.Monsters.size(); ++i)
    if (Data.Monsters[i].Id == id) {
      *row = static_cast<int>(i);
      return &Data.Monsters[i];
    }
  return nullptr;
}

// A figure that ended in a blocked cell goes back to where its update began. Cells left of or
// above the map's corner are blocked too (the division rounds down).
void PutBack(const TMAP& map, HumanAnm& f, float px, float py) {
  const int cx = static_cast<int>(std::floor(f.PosX / kCellSize)),
            cy = static_cast<int>(std::floor(f.PosY / kCellSize));
  if (map.PathFinder.Walkable(cx, cy)) return;
  // Restores the position from the start of this update, not PrevX and PrevY.
  f.PosX = px;
  f.PosY = py;
}

// Monsters that heal over time carry a glow at their feet for as long as they live.
void AttachRegenGlow(TMAP& map, HumanAnm& f) {
  // Kind 0 is the glow kind of UpdateProjectiles, which keeps it on the owner and removes it once
  // the owner's HP drops below 1.
  auto e = std::make_unique<EFFECT_ANM>("FloorEff");
  e->SetCurAnm(ACT_EFFECT + 1, 0);
  e->Kind = 0;
  e->Owner = &f;
  e->FrameInterval = 60;
  e->Obj.DrawMode = 1;
  e->PosX = f.PosX;
  e->PosY = f.PosY;
  map.Content.Missiles.push_back(std::move(e));
}

// Actions shown as a person's free action end on their own: AnmMode 6 says so.
constexpr int kAnmActing = 5, kAnmActed = 6, kAnmGone = 445;

}  // namespace

void Wander(HumanAnm& f, int b) {
  CombatStats& s = *f.DataPtr;
  // A home of no width or height would divide by zero: the figure stays where it is.
  if (s.HomeW <= 0 || s.HomeH <= 0) {
    f.FreeType = BEHAVE_IDLE;
    f.MoveEnd = GetTickCount() + RestDelay();
    return;
  }
  // & ~15u rounds the offset down to a multiple of 16. For example, HomeW 100 and Random() 1234
  // give 1234 % 100 = 34, then 32.
  const int32_t x =
      s.HomeX + static_cast<int32_t>((Random() % static_cast<uint32_t>(s.HomeW)) & ~15u);
  const int32_t y =
      s.HomeY + static_cast<int32_t>((Random() % static_cast<uint32_t>(s.HomeH)) & ~15u);
  f.SetTargetPoint(static_cast<float>(x), static_cast<float>(y));
  f.Walk(b, f.TempDir);
  // Monsters and people take different walking states, so each is handled by its own state
  // machine.
  f.FreeType = s.IsMonster ? BEHAVE_ROAM_WALK : BEHAVE_WANDER_WALK;
  f.StartMove();
}

void SetuptempRun(TMAP& map, HumanAnm& f) {
  CombatStats& s = *f.DataPtr;
  const uint32_t now = GetTickCount();
  // Defaults, including 48 × 48 = 2304 for R2 and the whole map as home. A figure found in neither
  // table keeps them and starts in BEHAVE_SET_UP.
  s.HP() = 1;
  s.Radius = 48;
  s.R2 = 2304;
  s.HomeX = s.HomeY = 0;
  s.HomeW = map.Floor.MapWidth;
  s.HomeH = map.Floor.MapHeight;
  s.TRunMs = 60;
  f.FreeType = BEHAVE_SET_UP;
  s.IsMonster = 0;
  // Every placement sets the previous position too, so a push-back never throws it away.
  f.PrevX = static_cast<int32_t>(f.PosX);
  f.PrevY = static_cast<int32_t>(f.PosY);
  EnsurePeopleTable();
  int row = 0;
  if (const NameIdRec* p = PersonRow(f.ID, &row)) {
    s.RowIndex = row;
    // A home corner that is not (0, 0) is taken as given. Otherwise a given size is centred on the
    // figure. For example, position (400, 300) with size 200 × 100 gives a corner at (300, 250).
    if (p->HomeX != 0 || p->HomeY != 0) {
      s.HomeX = p->HomeX, s.HomeY = p->HomeY, s.HomeW = p->HomeW, s.HomeH = p->HomeH;
    } else if (p->HomeW != 0 && p->HomeH != 0) {
      s.HomeX = static_cast<int32_t>(f.PosX) - p->HomeW / 2;
      s.HomeY = static_cast<int32_t>(f.PosY) - p->HomeH / 2;
      s.HomeW = p->HomeW, s.HomeH = p->HomeH;
    }
    s.TActionMs = p->TActionMs, s.TWalkMs = p->TWalkMs, s.TStandMs = p->TStandMs;
    s.Radius = p->Radius, s.R2 = p->R2, s.WalkSpeed = p->WalkSpeed;
    f.Speed = static_cast<float>(p->WalkSpeed) * 0.001f;
    f.FreeType = p->FreeType;
    // A row with FreeType 0 whose animation has a free action starts waiting to perform it after a
    // rest delay.
    if (f.FreeType == 0 && f.Anm &&
        f.Anm->FindRecByCode(map.DungeonMap ? ACT_BACTION : ACT_TACTION) >= 0) {
      f.FreeType = BEHAVE_IDLE_WAITING;
      f.MoveEnd = now + RestDelay();
    }
    f.Stand(map.DungeonMap, f.Dir);
    s.HP() = 1000;
    return;
  }
  const MonsterRec* m = MonsterRow(f.ID, &row);
  if (!m) return;
  s.RowIndex = row;
  const int32_t hero_level = map.Session.Hero.Level;
  // With MinLevel 3 and MaxLevel 8, hero level 1 gives 3, 5 gives 5 and 12 gives 8.
  s.Level = hero_level <= m->MinLevel ? m->MinLevel : std::min(hero_level, m->MaxLevel);
  const size_t lv = static_cast<size_t>(std::max(0, s.Level));
  // A missing level row adds 0 HP and gives 0 MP.
  const MonsterLevelRec* level = lv < Data.MonsterLevels.size() ? &Data.MonsterLevels[lv] : nullptr;
  s.HP() = s.MaxHP() = m->BaseHP + (level ? level->LvHP : 0);
  s.MP() = s.MaxMP() = level ? level->LvMP : 0;
  s.TRunMs = m->TRunMsM;
  s.SightRange2 = static_cast<float>(m->SightRange) * static_cast<float>(m->SightRange);
  s.BehaveKind = m->BehaveKind;
  s.IsMonster = 1;
  // GraudRange 0 guards in place, 1 roams the home already set, and larger values roam a square of
  // half-width w around the start. In that last case the FreeType set by ResumeHunt is replaced
  // below, and Speed is recomputed at the next step.
  if (m->GraudRange == 0) {
    f.FreeType = BEHAVE_GUARD;
  } else if (m->GraudRange == 1) {
    f.FreeType = BEHAVE_ROAM;
  } else {
    const int32_t w = m->GraudRange;
    ResumeHunt(f, BEHAVE_ALERT);
    // The square round the start point, cut where it leaves the map.
    const int32_t x0 = std::max(0, static_cast<int32_t>(f.PosX) - w),
                  y0 = std::max(0, static_cast<int32_t>(f.PosY) - w);
    const int32_t x1 = std::min(map.Floor.MapWidth, static_cast<int32_t>(f.PosX) + w),
                  y1 = std::min(map.Floor.MapHeight, static_cast<int32_t>(f.PosY) + w);
    s.HomeX = x0, s.HomeY = y0, s.HomeW = std::max(0, x1 - x0), s.HomeH = std::max(0, y1 - y0);
    f.FreeType = BEHAVE_ROAM;
  }
  // Speed 0 falls back to 100. f.Speed is in units per ms, so 100 gives 0.1.
  s.WalkSpeed = m->Speed ? m->Speed : 100;
  f.Speed = static_cast<float>(s.WalkSpeed) * 0.001f;
  if (m->Respawn > 9) s.HP() = 0;
  // A monster with Respawn above 9, or one with zero HP, is hidden and set to BEHAVE_GONE, which
  // MonsterThink then skips.
  if (s.HP() == 0) {
    f.Body.Colour = f.Shadow.Colour = 0;
    f.AnmMode = kAnmGone;
    f.FreeType = BEHAVE_GONE;
    return;
  }
  s.RegenMs = 0;
  if (m->RegenMsM > 0) {
    s.RegenMs = m->RegenMsM;
    AttachRegenGlow(map, f);
  }
  // A skill id that names no row leaves the attack unusable (-1), never a read past the table.
  s.MonSkillRow = -1;
  for (size_t i = 0; i < Data.MonSkills.size(); ++i)
    if (Data.MonSkills[i].Id == m->MeleeSkill) {
      s.MonSkillRow = static_cast<int32_t>(i);
      break;
    }
  // The search starts at 1, so row 0 keeps meaning no fire skill, as FireRowOf expects.
  s.FireSkillRow = 0;
  if (m->FireSkill != 0)
    for (size_t i = 1; i < Data.FireSkills.size(); ++i)
      if (Data.FireSkills[i].Id == m->FireSkill) {
        s.FireSkillRow = static_cast<int32_t>(i);
        break;
      }
}

void MonsterThink(TMAP& map) {
  const uint32_t now = GetTickCount();
  for (auto& ptr : map.Content.Actors) {
    HumanAnm& f = *ptr;
    // Actors after the hero in the list are not updated here.
    if (&f == map.Hero()) break;
    // The person the open talk window belongs to stays as it is.
    if (map.Talk.Mode != TALK_CLOSED && f.ID == map.Talk.Speaker.Id) continue;
    // The start position for PutBack.
    const float px = f.PosX, py = f.PosY;
    Regenerate(f, now);
    if (f.DataPtr->IsMonster) {
      if (f.FreeType != BEHAVE_GONE) {
        MonsterFrame(map, f, now);
        PutBack(map, f, px, py);
      }
      continue;
    }
    switch (f.FreeType) {
      case BEHAVE_SET_UP:
        // Values 800–999 of 1000 give a 20 % chance of a free action, which needs the animation to
        // hold the action code. Otherwise the person wanders.
        if (Random() % 1000 >= 800 && f.Anm &&
            f.Anm->FindRecByCode(map.DungeonMap ? ACT_BACTION : ACT_TACTION) >= 0) {
          f.DoAction(map.DungeonMap, f.Dir);
          f.AnmMode = kAnmActing;
          f.FreeType = BEHAVE_FREE_ACTION;
        } else {
          Wander(f, map.DungeonMap);
        }
        break;
      case BEHAVE_IDLE:
        if (TickDiff(now, f.MoveEnd) > 0) f.FreeType = BEHAVE_SET_UP;
        break;
      case BEHAVE_FREE_ACTION:
      case BEHAVE_IDLE_ACTING:
        // kAnmActed is set elsewhere when the free action finishes. Until then the person stays in
        // this state.
        if (f.AnmMode == kAnmActed) {
          f.Stand(map.DungeonMap, f.Dir);
          f.AnmMode = 0;
          f.FreeType = f.FreeType == BEHAVE_FREE_ACTION ? BEHAVE_IDLE : BEHAVE_IDLE_WAITING;
          f.MoveEnd = now + RestDelay();
        }
        break;
      case BEHAVE_IDLE_WAITING:
        // Values 801–999 of 1000 give 199 chances in 1000 per tick once the rest delay is over.
        if (TickDiff(now, f.MoveEnd) > 0 && Random() % 1000 >= 801) {
          f.DoAction(map.DungeonMap, f.Dir);
          f.AnmMode = kAnmActing;
          f.FreeType = BEHAVE_IDLE_ACTING;
        }
        break;
      case BEHAVE_WANDER_WALK:
      case BEHAVE_SCRIPT_WALK:
      case BEHAVE_FOLLOW_PATH:
      case BEHAVE_STEP_ASIDE:
        map.MonsterStep(f);
        break;
      default:
        break;
    }
    PutBack(map, f, px, py);
  }
  // Missiles and fire walls move once per call, after all figures.
  UpdateProjectiles(map);
  UpdateFireWalls(map);
}
