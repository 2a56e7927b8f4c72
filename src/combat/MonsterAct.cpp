// Monster behaviour: the state machine on FreeType that chases, attacks, shoots, gives up and
// dies, and the loading of a monster's attack numbers from its rows.
#include <algorithm>
#include <cmath>

#include "anim/AStar.h"
#include "anim/ActionCode.h"
#include "anim/Behaviour.h"
#include "anim/HumanAnm.h"
#include "anim/Movement.h"
#include "combat/Combat.h"
#include "combat/People.h"
#include "combat/Skills.h"
#include "data/Tables.h"
#include "map/Map.h"
#include "platform/Clock.h"
#include "platform/Random.h"

using namespace platform;

namespace {

// The fire skill's kinds of attack.
constexpr int kFireVolley = 1, kFireWall = 2;
// Time between two balls of a volley.
constexpr uint32_t kVolleyGapMs = 500;

template <class T>
const T* RowOf(const std::vector<T>& rows, int i) {
  return i >= 0 && static_cast<size_t>(i) < rows.size() ? &rows[static_cast<size_t>(i)] : nullptr;
}

struct Rows {
  const MonsterRec* R;
  const MonsterLevelRec* V;
};
Rows MonsterRows(const CombatStats& s) {
  return {RowOf(Data.Monsters, s.RowIndex), RowOf(Data.MonsterLevels, s.Level)};
}

int32_t Trunc(double v) {
  // Rows with negative sums give no negative attack; huge ones stay in range.
  return static_cast<int32_t>(std::clamp(v, 0.0, 1e9));
}

// The damage numbers shared by the melee and the fire skill.
void LoadDamage(CombatStats& s, const Rows& r, int32_t mp_cost, int32_t mp_damage, int32_t pct,
                int32_t hit) {
  s.HitFlag = s.NextAreaHit = s.FrameIndex = s.SoundPlayed = 0;
  s.BaseValue = r.R->BasePower + r.V->LvBasePower;
  s.MPCost = mp_cost;
  s.MPDamage = mp_damage;
  s.HitValue = hit + r.V->LvHitPct;
  const double power = static_cast<double>(r.R->AtkPower) + r.V->LvAtkPower;
  const double a = power * ((static_cast<double>(r.R->AtkPctM) + r.V->LvHitPct) / 100.0 + 1.0) +
                   ((static_cast<double>(pct) + r.V->LvAtkPct) / 100.0 + 1.0) * s.BaseValue;
  s.Attack = Trunc(a);
  s.PushDist = s.StunTime = 0;
}

int HeroCellX(const TMAP& map) {
  return static_cast<int>(std::floor(map.Hero()->PosX / kCellSize));
}
int HeroCellY(const TMAP& map) {
  return static_cast<int>(std::floor(map.Hero()->PosY / kCellSize));
}

void FaceHero(const TMAP& map, HumanAnm& f) {
  const HumanAnm& hero = *map.Hero();
  f.SetDir(TakeFaceTo(static_cast<int>(f.PosX), static_cast<int>(f.PosY),
                      static_cast<int>(hero.PosX), static_cast<int>(hero.PosY)));
}

// Shows attack action `no` towards the hero, once, back to the battle stand.
void ShowAttack(const TMAP& map, HumanAnm& f, int no) {
  f.Path.clear();
  f.PathIndex = -1;
  f.MoveEnd = GetTickCount();
  PlayAttack(f, map.Hero(), ACT_ATTACK + no, f.Dir);
}

// Standing again; an action without frames never ends, so it counts as ended.
bool Standing(const HumanAnm& f) {
  return f.ActionCode == ACT_BSTAND || f.FrameCount() == 0;
}

void StandStill(TMAP& map, HumanAnm& f) {
  f.Stand(1, f.Dir);
  f.MoveEnd = GetTickCount();
  (void)map;
}

const FireSkillRec* FireRow(const CombatStats& s) {
  return s.FireSkillRow > 0 ? RowOf(Data.FireSkills, s.FireSkillRow) : nullptr;
}

// Whether a hero hit by a monster evades it (its evade status skill fires back).
bool HeroEvades(TMAP& map) {
  HumanAnm& hero = *map.Hero();
  const CombatStats& h = *hero.DataPtr;
  if (h.StatusKind != 1 || hero.ActionCode < ACT_NONE || hero.ActionCode > ACT_BSTAND) return false;
  if (Random() % 100 >= 50) return false;
  LoadSkill(map, h.StatusSkill, h.StatusLevel);
  return true;
}

void MeleeStep(TMAP& map, HumanAnm& f, uint32_t now) {
  CombatStats& s = *f.DataPtr;
  PlayAttackSound(s, static_cast<int>(f.CurFrame), false);
  if (Standing(f)) {
    f.NextAttackTick = now + static_cast<uint32_t>(std::max(s.Cooldown, 0));
    ResumeHunt(f, BEHAVE_AFTER_MELEE);
    return;
  }
  HumanAnm& hero = *map.Hero();
  if (!HitFrameNow(f) || !Touching(f, hero, s.HitRange2)) return;
  if (map.SubState == SUB_EVADE || map.SubState >= SUB_DEAD) return;
  if (HeroEvades(map)) return;
  // The numbers again from the rows (a fire skill may have taken their place), the hit's own
  // progress kept.
  const int32_t played = s.SoundPlayed, hits = s.HitFlag, window = s.FrameIndex;
  if (!LoadMonSkill(f)) return;
  s.SoundPlayed = played, s.HitFlag = hits, s.FrameIndex = window;
  if (s.HitFlag == 0) ShowSpark(map, true, s.SparkKind, hero);
  OnHit(map, hero, f, false, 0, true);
}

// A single-shot spell's frame: its sound, the end of the action (the caster hunts again after
// its cooldown), and true on the frame that shoots.
bool ShotFrame(HumanAnm& f, uint32_t now) {
  CombatStats& s = *f.DataPtr;
  PlayAttackSound(s, static_cast<int>(f.CurFrame), false);
  if (Standing(f)) {
    f.NextAttackTick = now + static_cast<uint32_t>(std::max(s.Cooldown, 0));
    ResumeHunt(f, BEHAVE_AFTER_RANGED);
    return false;
  }
  if (!HitFrameNow(f)) return false;
  s.HitFlag = 1;
  return true;
}

void FanStep(HumanAnm& f, TMAP& map, uint32_t now) {
  const CombatStats& s = *f.DataPtr;
  if (!ShotFrame(f, now)) return;
  CastFireBall(map, f, 0);
  if (s.ShotCount > 2) {
    CastFireBall(map, f, 30);
    CastFireBall(map, f, -30);
  }
  if (s.ShotCount >= 5) {
    CastFireBall(map, f, 60);
    CastFireBall(map, f, -60);
  }
}

void VolleyStep(HumanAnm& f, TMAP& map, uint32_t now) {
  CombatStats& s = *f.DataPtr;
  PlayAttackSound(s, static_cast<int>(f.CurFrame), false);
  if (Standing(f)) {
    if (s.ShotsDone == 0) {
      // The action ended before its shot frame: one more try, marked so it is the only one.
      if (LoadFireSkill(f)) {
        FaceHero(map, f);
        ShowAttack(map, f, s.AttackNo);
        s.ShotsDone = -1;
        return;
      }
    }
    // Done when the last of the ShotCount + 1 balls has flown (or none could).
    if (s.ShotsDone <= 0 || s.ShotsDone > s.ShotCount) {
      ResumeHunt(f, BEHAVE_AFTER_RANGED);
      s.ShotsDone = 0;
      f.NextAttackTick = now + static_cast<uint32_t>(std::max(s.Cooldown, 0));
      return;
    }
  }
  if (s.ShotsDone <= 0) {
    if (!Standing(f) && HitFrameNow(f)) {
      s.HitFlag = 1;
      s.ShotsDone = 1;
      CastFireBall(map, f, 0);
      s.NextShot = static_cast<int32_t>(now + kVolleyGapMs);
    }
    return;
  }
  if (s.ShotsDone <= s.ShotCount && TickDiff(now, static_cast<uint32_t>(s.NextShot)) > 0) {
    ++s.ShotsDone;
    CastFireBall(map, f, 0);
    s.NextShot = static_cast<int32_t>(now + kVolleyGapMs);
  }
}

void WallStep(HumanAnm& f, TMAP& map, uint32_t now) {
  if (ShotFrame(f, now)) CastFireWall(map, f);
}

}  // namespace

bool LoadMonSkill(HumanAnm& f) {
  CombatStats& s = *f.DataPtr;
  const Rows r = MonsterRows(s);
  const MonSkillRec* m = s.MonSkillRow >= 0 ? RowOf(Data.MonSkills, s.MonSkillRow) : nullptr;
  if (!r.R || !r.V || !m) return false;
  LoadDamage(s, r, m->MPCost, m->MPDamage, m->AtkPct, m->Hit);
  s.AttackMs = m->AttackMs;
  s.Stagger = m->Stagger;
  s.Cooldown = m->Cooldown;
  s.SoundNo = m->SoundNo;
  s.SoundFrame = m->SoundFrame;
  s.AttackNo = m->AttackNo;
  for (int w = 0; w < 3; ++w) s.StartFrame[w] = m->HitStart[w], s.EndFrame[w] = m->HitEnd[w];
  s.PoisonRate = m->PoisonRate;
  s.PoisonTime = m->PoisonTime;
  s.SparkKind = m->SparkKind;
  const int64_t range = m->Range, hit = m->HitRange;
  s.Range2 = static_cast<int32_t>(std::min<int64_t>(range * range, INT32_MAX / 4));
  s.HitRange2 = static_cast<int32_t>(std::min<int64_t>(hit * hit, INT32_MAX / 4));
  s.HitSoundNo = 0;
  return true;
}

bool LoadFireSkill(HumanAnm& f) {
  CombatStats& s = *f.DataPtr;
  const Rows r = MonsterRows(s);
  const FireSkillRec* F = FireRow(s);
  if (!r.R || !r.V || !F) return false;
  LoadDamage(s, r, F->MPCost, F->MPDamage, F->AtkPct, F->Hit);
  s.AttackMs = F->AttackMs;
  s.SoundFrame = F->SoundFrame;
  s.SoundNo = F->SoundNo;
  s.AttackNo = F->AttackNo;
  s.SparkKind = F->SparkKind;
  s.Stagger = F->Stagger;
  s.Cooldown = F->Cooldown;
  s.PoisonRate = F->PoisonRate;
  s.PoisonTime = F->PoisonTime;
  s.StartFrame[0] = F->HitStart;
  s.EndFrame[0] = F->HitEnd;
  for (int w = 1; w < 3; ++w) s.StartFrame[w] = s.EndFrame[w] = 0;
  s.ShotCount = F->ShotCount;
  return true;
}

void Chase(TMAP& map, HumanAnm& f, int cx, int cy) {
  (void)map;
  f.Path.clear();
  f.PathIndex = -1;
  f.SetTargetCell(cx, cy);
  f.StartMove();
  f.Walk(1, f.TempDir);
  f.FreeType = BEHAVE_CHASE;
  CombatStats& s = *f.DataPtr;
  s.HitFlag = s.NextAreaHit = s.SoundPlayed = 0;
  LoadMonSkill(f);
}

void GiveUp(HumanAnm& f, uint32_t now) {
  f.SetTargetPoint(f.PosX, f.PosY);
  f.Path.clear();
  f.PathIndex = -1;
  f.MoveEnd = now;
  f.FreeType = f.DataPtr->BehaveKind == 1 ? BEHAVE_IDLE : BEHAVE_ALERT;
}

void ResumeHunt(HumanAnm& f, int state) {
  f.FreeType = state;
  f.DataPtr->Stagger = 0;
  f.Speed = static_cast<float>(f.DataPtr->WalkSpeed) * 0.001f;
}

void MonsterAct(TMAP& map, HumanAnm& f, float d2) {
  CombatStats& s = *f.DataPtr;
  const uint32_t now = GetTickCount();
  const float reach = static_cast<float>(s.Range2) + static_cast<float>(map.Hero()->DataPtr->R2);
  const FireSkillRec* fire = FireRow(s);
  const bool in_band = fire && !(reach + static_cast<float>(fire->MinRange) > d2) &&
                       reach + static_cast<float>(fire->MaxRange) >= d2 &&
                       f.FreeType != BEHAVE_KNOCKED_BACK;
  const bool may_attack = map.SubState < SUB_DEAD && TickDiff(now, f.NextAttackTick) > 0;
  if (!in_band) {
    if (d2 > reach || f.FreeType == BEHAVE_KNOCKED_BACK) {
      map.MonsterStep(f);
      return;
    }
    if (may_attack && LoadMonSkill(f)) {
      FaceHero(map, f);
      ShowAttack(map, f, s.AttackNo);
      f.FreeType = BEHAVE_MELEE;
      return;
    }
  } else if (may_attack) {
    if (!Standing(f)) {
      StandStill(map, f);
      return;
    }
    LoadMonSkill(f);
    if (LoadFireSkill(f)) {
      f.ShotX = static_cast<int32_t>(map.Hero()->PosX);
      f.ShotY = static_cast<int32_t>(map.Hero()->PosY);
      FaceHero(map, f);
      ShowAttack(map, f, fire->AttackNo);
      f.FreeType = fire->FireKind == kFireVolley ? BEHAVE_FIRE_VOLLEY
                   : fire->FireKind == kFireWall ? BEHAVE_FIRE_WALL
                                                 : BEHAVE_FIRE_FAN;
      s.ShotsDone = 0;
      return;
    }
  }
  if (!Standing(f)) StandStill(map, f);
}

void MonsterFrame(TMAP& map, HumanAnm& f, uint32_t now) {
  if (!map.Hero()) return;
  CombatStats& s = *f.DataPtr;
  const HumanAnm& hero = *map.Hero();
  const float dx = f.PosX - hero.PosX, dy = f.PosY - hero.PosY;
  const float d2 = dx * dx + dy * dy;
  const float h = static_cast<float>(hero.DataPtr->R2);
  const bool in_sight = d2 <= s.SightRange2;
  const int hunts = s.BehaveKind == 2;
  auto chase = [&] { Chase(map, f, HeroCellX(map), HeroCellY(map)); };
  switch (f.FreeType) {
    case BEHAVE_BLOCKING:
      if (Standing(f)) f.FreeType = BEHAVE_AFTER_MELEE;
      return;
    case BEHAVE_DYING:
      // A death action without frames never reports its end: it counts as ended.
      if ((f.Done || f.FrameCount() == 0) && f.AnmMode != 444 && TickDiff(now, f.MoveEnd) >= 0) {
        f.AnmMode = 444;
        f.MoveEnd = now;
      }
      return;
    case BEHAVE_GUARD:
      if (map.DungeonMap && in_sight) f.FreeType = BEHAVE_CHASE;
      return;
    case BEHAVE_SET_UP:
      // Monsters look for the hero. A roamer that sees none walks its ground again rather than
      // standing where its last walk ended: the demo's roamers would otherwise stop out of
      // sight behind the pillar hall's columns, where the hero clicking them never reached them,
      // and the hall could not be cleared. A guard waits where it stands.
      if (in_sight)
        chase();
      else if (MonsterRows(s).R && MonsterRows(s).R->GraudRange != 0)
        Wander(f, map.DungeonMap);
      return;
    case BEHAVE_ROAM:
      Wander(f, map.DungeonMap);
      return;
    case BEHAVE_IDLE:
      if (TickDiff(now, f.MoveEnd) > 0)
        f.FreeType = BEHAVE_SET_UP;
      else if (in_sight)
        chase();
      return;
    case BEHAVE_ALERT:
      if (!in_sight && !hunts) {
        if (!Standing(f)) f.Stand(1, f.Dir);
        GiveUp(f, now);
      } else {
        chase();
      }
      return;
    case BEHAVE_CHASE:
      if (HeroCellX(map) == static_cast<int>(std::floor(f.TargetX / kCellSize)) &&
          HeroCellY(map) == static_cast<int>(std::floor(f.TargetY / kCellSize)))
        MonsterAct(map, f, d2);
      else if (!in_sight)
        GiveUp(f, now);
      else
        chase();
      return;
    case BEHAVE_AFTER_MELEE:
      if (d2 <= static_cast<float>(s.Range2) + h)
        MonsterAct(map, f, d2);
      else if (in_sight || hunts)
        chase();
      return;
    case BEHAVE_AFTER_RANGED: {
      const FireSkillRec* fire = FireRow(s);
      const float reach = static_cast<float>(s.Range2) + h;
      const bool band = fire && reach + static_cast<float>(fire->MinRange) <= d2 &&
                        d2 <= reach + static_cast<float>(fire->MaxRange);
      if (band || d2 <= reach)
        MonsterAct(map, f, d2);
      else if (in_sight || hunts)
        chase();
      return;
    }
    case BEHAVE_WANDER_WALK:
    case BEHAVE_SCRIPT_WALK:
    case BEHAVE_FOLLOW_PATH:
    case BEHAVE_STEP_ASIDE:
    case BEHAVE_KNOCKED_BACK:
      MonsterAct(map, f, d2);
      return;
    case BEHAVE_STAGGERED:
      if (Standing(f)) ResumeHunt(f, BEHAVE_ALERT);
      return;
    case BEHAVE_MELEE:
      MeleeStep(map, f, now);
      return;
    case BEHAVE_FIRE_FAN:
      FanStep(f, map, now);
      return;
    case BEHAVE_FIRE_VOLLEY:
      VolleyStep(f, map, now);
      return;
    case BEHAVE_FIRE_WALL:
      WallStep(f, map, now);
      return;
    case BEHAVE_ROAM_WALK:
      if (!in_sight)
        MonsterAct(map, f, d2);
      else
        chase();
      return;
    default:
      return;
  }
}
