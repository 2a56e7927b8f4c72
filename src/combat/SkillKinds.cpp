// The moves of the hero's skills, one step a sub-state (HeroStates.cpp names them), run each
// frame while the map's sub-state is theirs: the whirl, the tornado, the jump, the vanishing
// strike, the evade's dodge, the channels and the dash. Also the skill effects' frame: the glow
// follows the hero, and a looping sound left by a move that was cut short (a click, a death) is let
// go.
#include <algorithm>
#include <cmath>
#include <memory>

#include "anim/AStar.h"
#include "anim/ActionCode.h"
#include "anim/Behaviour.h"
#include "anim/Movement.h"
#include "combat/Combat.h"
#include "combat/HeroStates.h"
#include "combat/Skills.h"
#include "data/CharPoints.h"
#include "map/Map.h"
#include "platform/Clock.h"
#include "platform/Mouse.h"
#include "platform/Random.h"

namespace {

// A flash or a cast that never ends (no frames, a missing animation) gives up after this.
constexpr uint32_t kEffectDeadlineMs = 3000;
constexpr int kLandingPush = 50;

CombatStats& Stats(HumanAnm& a) {
  return *a.DataPtr;
}

bool Standing(const HumanAnm& a) {
  return a.ActionCode == ACT_BSTAND;
}

bool CellBlocked(const TMAP& map, const HumanAnm& a) {
  const int x = static_cast<int>(std::floor(a.PosX)), y = static_cast<int>(std::floor(a.PosY));
  return x < 0 || y < 0 || !map.PathFinder.Walkable(x / kCellSize, y / kCellSize);
}

HumanAnm* LiveTarget(TMAP& map, HumanAnm& hero) {
  HumanAnm* t = Stats(hero).Target;
  if (!t) return nullptr;
  for (auto& a : map.Content.Actors)
    if (a.get() == t) return Stats(*t).HP() > 0 ? t : nullptr;
  Stats(hero).Target = nullptr;
  return nullptr;
}

// A blow of the hero's move lands: the spark on the first hit, the hit, and the drop of a kill.
void Land(TMAP& map, HumanAnm& hero, HumanAnm& victim, int mode) {
  if (Stats(hero).HitFlag == 0) ShowSpark(map, false, Stats(hero).SparkKind, victim);
  DropLoot(map, OnHit(map, victim, hero, false, mode, false).Drop, victim);
}

// The area blows of the whirl and the tornado: one monster a blow interval, never one that is
// already sliding back or staggering, never one marked immune.
void AreaBlows(TMAP& map, HumanAnm& hero) {
  CombatStats& s = Stats(hero);
  for (auto& a : map.Content.Actors) {
    HumanAnm& m = *a;
    if (&m == &hero || !Stats(m).IsMonster || Stats(m).HP() <= 0 || Stats(m).Immune) continue;
    if (m.FreeType == BEHAVE_KNOCKED_BACK || m.FreeType == BEHAVE_STAGGERED) continue;
    if (platform::TickDiff(map.Now, static_cast<uint32_t>(s.NextAreaHit)) <= 0) return;
    if (!Touching(hero, m, s.HitRange2)) continue;
    Land(map, hero, m, 2);
    s.NextAreaHit = static_cast<int32_t>(map.Now + static_cast<uint32_t>(std::max(s.AttackMs, 1)));
  }
}

void StopSound(HumanAnm& hero) {
  ReleaseAttackSound(Stats(hero));
}

void SetHidden(HumanAnm& hero, bool hidden) {
  hero.Body.Colour = hero.Shadow.Colour = hidden ? 0u : 0xFFFFFFFFu;
}

// Where the glow or the flash is drawn. Under and in front of the hero it follows the hero's
// foot as the effect is drawn; behind the hero and on the target it is placed here, at the
// start of the hero's step.
void PlaceSkillEffect(TMAP& map, HumanAnm& hero) {
  EFFECT_ANM* e = map.Content.SkillEffect.get();
  if (!e) return;
  e->Owner = &hero;
  e->Follow = e->Kind == 0 || e->Kind == 1;
  e->FixedDepth = e->Kind != 1;  // in front: the hero's own key, drawn after the hero
  if (e->Follow) return;
  if (e->Kind == 999) {
    const HumanAnm* target = LiveTarget(map, hero);
    const HumanAnm& at = target ? *target : hero;
    e->PosX = at.PosX;
    e->PosY = at.PosY;
    e->Depth = 1e8f;
    return;
  }
  e->PosX = hero.PosX;
  e->PosY = hero.PosY;
  e->Depth = hero.PosX + 6144 * hero.PosY - 1;
}

}  // namespace

void hero_step::Whirl(TMAP& map, HumanAnm& hero) {
  if (platform::TickDiff(map.Now, hero.MoveEnd) > 0) {
    StopSound(hero);
    hero.ActionCode = -1;
    hero.Stand(map.DungeonMap, static_cast<int>(platform::Random() % 8));
    EndMove(map, hero);
    return;
  }
  AreaBlows(map, hero);
}

void hero_step::Tornado(TMAP& map, HumanAnm& hero) {
  CombatStats& s = Stats(hero);
  if (platform::TickDiff(map.Now, hero.MoveEnd) >= 0) {
    StopSound(hero);
    EndMove(map, hero);
    hero.Stand(map.DungeonMap, hero.Dir);
    return;
  }
  if (!(s.TornadoButton == 0 ? ::LButtonDown : ::RButtonDown)) {
    StopSound(hero);
    map.SubState = SUB_FREE;
    hero.Stand(map.DungeonMap, hero.Dir);
    return;
  }
  const float dt = static_cast<float>(std::max(platform::TickDiff(map.Now, hero.MoveTick), 0));
  const float nx = hero.PosX + hero.VelX * dt, ny = hero.PosY + hero.VelY * dt;
  const bool open =
      nx >= 0 && ny >= 0 &&
      map.PathFinder.Walkable(static_cast<int>(nx) / kCellSize, static_cast<int>(ny) / kCellSize);
  if (!open && hero.PathIndex == -1) {
    StopSound(hero);
    EndMove(map, hero);
    hero.Stand(map.DungeonMap, hero.Dir);
    return;
  }
  hero.PrevX = static_cast<int32_t>(hero.PosX);
  hero.PrevY = static_cast<int32_t>(hero.PosY);
  hero.PosX = nx;
  hero.PosY = ny;
  AreaBlows(map, hero);
  if (!map.FindBlocker(hero, 0) &&
      (hero.ActionCode == ACT_BSTAND || hero.ActionCode == ACT_TSTAND)) {
    hero.SetAction(SkillInfoOf(s.AttackID).Action, 0, 0);
    hero.FrameInterval = static_cast<uint32_t>(std::max(s.AttackMs, 1));
  }
  hero.MoveTick = map.Now;
}

void hero_step::Jump(TMAP& map, HumanAnm& hero) {
  CombatStats& s = Stats(hero);
  PlayAttackSound(s, static_cast<int>(hero.CurFrame), false);
  HumanAnm* target = LiveTarget(map, hero);
  if (Standing(hero)) {
    // Landed short of the target by the two bodies: a target within reach takes the blow, or
    // no jump would ever land on one that stands still.
    if (target && Stats(hero).HitFlag == 0 && Touching(hero, *target, s.HitRange2))
      Land(map, hero, *target, 0);
    PushAround(map, kLandingPush);
  } else if (CellBlocked(map, hero)) {
    hero.PosX = static_cast<float>(hero.SavedX);
    hero.PosY = static_cast<float>(hero.SavedY);
    SnapAndStand(hero);
    PushAround(map, kLandingPush);
  } else if (target && Overlapping(hero, *target)) {
    Land(map, hero, *target, 0);
    SnapAndStand(hero);
    PushAround(map, kLandingPush);
    hero.PosX = static_cast<float>(hero.SavedX);
    hero.PosY = static_cast<float>(hero.SavedY);
  } else {
    hero.SavedX = static_cast<int32_t>(hero.PosX);
    hero.SavedY = static_cast<int32_t>(hero.PosY);
    return;
  }
  hero.PlaceAt(hero.PosX, hero.PosY);
  EndMove(map, hero);
}

void hero_step::VanishCast(TMAP& map, HumanAnm& hero) {
  CombatStats& s = Stats(hero);
  PlayAttackSound(s, static_cast<int>(hero.CurFrame), false);
  const bool stuck =
      hero.FrameCount() == 0 || platform::TickDiff(map.Now, hero.MoveEnd + kEffectDeadlineMs) >= 0;
  if (!hero.Done && !stuck) return;
  SetHidden(hero, true);
  map.SubState = SUB_VANISH_OUT;
  DestroySkillEffect(map);
  auto flash = std::make_unique<EFFECT_ANM>("Magic001");
  flash->SetCurAnm(ACT_MAGIC + 1, 0);
  flash->Kind = 999;
  flash->Mode = 1;
  flash->Done = 0;
  flash->Active = 1;
  flash->Obj.DrawMode = 1;
  flash->FrameInterval = static_cast<uint32_t>(std::max(s.AttackMs, 1));
  flash->MoveTick = map.Now;
  map.Content.SkillEffect = std::move(flash);
}

void hero_step::VanishOut(TMAP& map, HumanAnm& hero) {
  EFFECT_ANM* flash = map.Content.SkillEffect.get();
  // A flash without frames, or one lost, must not keep the hero hidden.
  const bool over = !flash || flash->Done || flash->FrameCount() == 0 ||
                    platform::TickDiff(map.Now, flash->MoveTick + kEffectDeadlineMs) >= 0;
  if (!over) return;
  hero.MoveEnd = map.Now + 500;
  map.SubState = SUB_VANISH_IN;
  if (HumanAnm* target = LiveTarget(map, hero)) Land(map, hero, *target, 0);
}

void hero_step::VanishIn(TMAP& map, HumanAnm& hero) {
  if (platform::TickDiff(map.Now, hero.MoveEnd) < 0) return;
  DestroySkillEffect(map);
  ShowStatusGlow(map, Stats(hero).StatusSkill);
  SetHidden(hero, false);
  hero.ActionCode = -1;
  hero.Stand(1, hero.Dir);
  EndMove(map, hero);
}

void hero_step::Evade(TMAP& map, HumanAnm& hero) {
  CombatStats& s = Stats(hero);
  PlayAttackSound(s, static_cast<int>(hero.CurFrame), true);
  // A dodge with no frames never returns to the stand by itself.
  if (!Standing(hero) && hero.FrameCount() > 0) return;
  if (!Standing(hero)) hero.Stand(1, hero.Dir);
  StopSound(hero);
  const auto row = SkillNumbersAt(s.StatusSkill, s.StatusLevel);
  hero.StatusTick = map.Now + static_cast<uint32_t>(std::max(row ? row->StatusInterval : 0, 0));
  map.SubState = SUB_FREE;
}

void hero_step::Channel(TMAP& map, HumanAnm& hero) {
  CombatStats& s = Stats(hero);
  if (s.RegenMs <= 0) {
    map.SubState = SUB_FREE;
    return;
  }
  const int32_t elapsed = platform::TickDiff(map.Now, hero.MoveTick);
  const int32_t n = elapsed > 0 ? elapsed / s.RegenMs : 0;
  if (n <= 0) return;
  if (map.SubState == SUB_CHANNEL) {
    s.HP() = static_cast<int32_t>(std::min<int64_t>(int64_t{s.HP()} + n, s.MaxHP()));
  } else {
    s.MP() = static_cast<int32_t>(std::min<int64_t>(int64_t{s.MP()} + n, s.MaxMP()));
  }
  hero.MoveTick += static_cast<uint32_t>(n) * static_cast<uint32_t>(s.RegenMs);
}

void hero_step::Dash(TMAP& map, HumanAnm& hero) {
  CombatStats& s = Stats(hero);
  PlayAttackSound(s, static_cast<int>(hero.CurFrame), false);
  HumanAnm* target = LiveTarget(map, hero);
  if (Standing(hero)) {
    hero.PlaceAt(hero.PosX, hero.PosY);
    map.SubState = SUB_FREE;
    return;
  }
  if (CellBlocked(map, hero)) {
    hero.PosX = static_cast<float>(hero.SavedX);
    hero.PosY = static_cast<float>(hero.SavedY);
    SnapAndStand(hero);
    hero.PlaceAt(hero.PosX, hero.PosY);
    EndMove(map, hero);
    return;
  }
  if (target && Touching(hero, *target, s.HitRange2)) {
    Land(map, hero, *target, 0);
    hero.PosX = static_cast<float>(hero.PrevX);
    hero.PosY = static_cast<float>(hero.PrevY);
    hero.PosZ = 0;
    hero.RepeatCount = 2;
    hero.RepeatDone = 0;
    hero.ReturnCode = ACT_BSTAND;
    hero.AnmMode = 1002;
    hero.MoveEnd = map.Now + 300;
    hero.PlaceAt(hero.PosX, hero.PosY);
    map.SubState = SUB_DASH_END;
    return;
  }
  hero.SavedX = static_cast<int32_t>(hero.PosX);
  hero.SavedY = static_cast<int32_t>(hero.PosY);
}

void hero_step::DashEnd(TMAP& map, HumanAnm& hero) {
  if (platform::TickDiff(map.Now, hero.MoveEnd) <= 0 && !Standing(hero)) return;
  if (!Standing(hero)) {
    hero.ActionCode = -1;
    hero.Stand(1, hero.Dir);
  }
  PushAround(map, kLandingPush);
  map.SubState = SUB_FREE;
}

void SkillEffectsTick(TMAP& map) {
  HumanAnm* hero = map.Hero();
  if (!hero) return;
  CombatStats& s = Stats(*hero);
  // A looping sound of a move that was cut short (a click ends the tornado, the right button
  // the channel, a death anything) stops with it.
  const HeroStateRow* state = HeroStateOf(map.SubState);
  if (s.SoundLoop && s.SoundPlayed && !(state && state->LoopingSound)) ReleaseAttackSound(s);
  // A vanish cut short (a death, a map change) must not leave the hero invisible.
  if (!(state && state->Vanishing) && hero->Body.Colour == 0 && s.HP() > 0) SetHidden(*hero, false);
  PlaceSkillEffect(map, *hero);
}
