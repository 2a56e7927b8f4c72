/*
 * Runs the hero's skill buttons. UseSkillButton checks the row, the MP and the hero's
 * NextAttackTick, then dispatches by kind. The whirl, the tornado, the channels, the blink and the
 * status skills act at once. The other kinds take the hovered monster as Target and walk to it
 * when it is out of reach. LoadSkill must fill the hero's CombatStats block before UseSkill runs,
 * because UseSkill reads AttackMs, StunTime and MPCost from it. UseSkill then sets the hero's
 * action and map.SubState, which the per-frame steps advance until EndMove returns the map to
 * SUB_FREE. One skill effect, a glow or a flash, lives in map.Content.SkillEffect, and each new
 * one replaces the last.
 */
#include "combat/Skills.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "anim/AStar.h"
#include "anim/ActionCode.h"
#include "anim/Behaviour.h"
#include "anim/Movement.h"
#include "audio/SoundBank.h"
#include "combat/Combat.h"
#include "combat/HeroBlow.h"
#include "data/CharPoints.h"
#include "map/Map.h"
#include "platform/Clock.h"
#include "platform/Mouse.h"
#include "platform/Trace.h"

namespace {

CombatStats& Stats(HumanAnm& a) {
  return *a.DataPtr;
}

// A negative cost is taken as 0, so a row can never add MP, and the result is floored at 0: 5 MP
// with a cost of 8 leaves 0.
void TakeMP(HumanAnm& hero, int32_t cost) {
  CombatStats& s = Stats(hero);
  s.MP() = std::max(s.MP() - std::max(cost, 0), 0);
}

// One trace line for each use, carrying the skill number and level in the same field layout as the
// other trace events.
void TraceUse(int type, int level) {
  TraceEvent("skill", ", \"id\": " + std::to_string(type) +
                          ", \"level\": " + std::to_string(level) + ", \"how\": \"use\"");
}

// A number of 0 or below means the row has no sound.
void PlayNumbered(int number) {
  if (number > 0) PlayWave(GetNumberedSound(number, 0), 0);
}

// The hovered figure when it is a live monster.
HumanAnm* HoveredMonster(TMAP& map) {
  // A negative HoverNpc means nothing is hovered. The hero, people and dead figures are refused as
  // well.
  if (map.HoverNpc < 0) return nullptr;
  HumanAnm* f = map.FindActor(map.HoverNpc);
  if (!f || f == map.Hero() || !Stats(*f).IsMonster || Stats(*f).HP() <= 0) return nullptr;
  return f;
}

// Clears the per-attack fields, so a skill loaded after another starts with no hit frames, push,
// stun, poison or jump arc left over. HitFlag 0 also lets the next landed blow show its spark.
void ClearAttack(CombatStats& s) {
  s.HitFlag = s.FrameIndex = s.NextAreaHit = s.SoundPlayed = 0;
  for (int w = 0; w < 3; ++w) s.StartFrame[w] = s.EndFrame[w] = 0;
  s.Stagger = s.Cooldown = s.PushDist = s.StunTime = s.PoisonRate = s.PoisonTime = 0;
  s.JumpArc = 0;
}

// Jump and dash numbers. The squared range is worked out in 64 bits and capped at 2^30: range 40
// gives 1600, range 50000 gives 2.5e9, which is cut to 1073741824. The blow frame time is fixed at
// 60 ms. Always returns true.
bool LoadLeap(GameSession& game, const SkillNumbers& n, CombatStats& s) {
  ClearAttack(s);
  s.MPCost = n.MPCost;
  s.MPDamage = n.MPDamage;
  LoadBlowNumbers(game, s, n.Power);
  s.HitValue = game.Hero.HitRate;
  s.AttackMs = 60;
  s.JumpArc = n.JumpArc;
  s.SoundNo = n.SoundNo;
  s.SoundFrame = n.SoundFrame;
  const int64_t range = n.Range;
  s.Range2 = s.HitRange2 = static_cast<int32_t>(std::min<int64_t>(range * range, 1 << 30));
  s.SparkKind = n.SparkKind;
  s.HitSoundNo = n.HitSoundNo;
  return true;
}

// The evade's dodge, loaded when a blow is evaded (only once its cooldown has passed).
bool LoadEvade(TMAP& map, HumanAnm& hero, int type, const SkillNumbers& n) {
  CombatStats& s = Stats(hero);
  const uint32_t now = map.Now;
  // StatusTick is the earliest time the next dodge may start. The Evade step sets it from
  // StatusInterval when a dodge ends, and StartStatus resets it to 0.
  if (platform::TickDiff(now, hero.StatusTick) < 0) return false;
  ClearAttack(s);
  s.MPDamage = 0;
  s.StatusPct = n.StatusPct;
  // During the dodge, RegenMs carries the frame time. A channel uses the same field as its
  // milliseconds per point.
  s.RegenMs = n.MoveMs;
  s.StatusInterval = n.StatusInterval;
  s.SoundNo = n.SoundNo;
  s.SoundFrame = n.SoundFrame;
  s.SparkKind = 1;
  hero.ActionCode = -1;  // the dodge starts over even when the last one showed the same
  hero.SetAction(SkillInfoOf(type).Action, hero.Dir, 0);
  hero.AnmMode = 2;
  hero.ReturnCode = ACT_BSTAND;
  hero.FrameInterval = static_cast<uint32_t>(std::max(s.RegenMs, 1));
  map.SubState = SUB_EVADE;
  return true;
}

bool LoadChannel(TMAP& map, HumanAnm& hero, int type, const SkillNumbers& n) {
  CombatStats& s = Stats(hero);
  const int32_t ms = n.MsPerPoint;
  // No time per point would gather without end in the first frame: such a row is unusable.
  if (ms <= 0) return false;
  ClearAttack(s);
  s.MPDamage = 0;
  s.RegenMs = ms;
  s.SoundNo = n.SoundNo;
  // Frame 0 and the looping flag start the sound at once. SkillEffectsTick releases it once the
  // sub-state no longer has a looping sound.
  s.SoundFrame = 0;
  s.Stagger = 1;
  hero.ActionCode = -1;
  hero.PlayLoop(SkillInfoOf(type).Action);
  PlayAttackSound(s, 0, true);
  // The HP channel gets SUB_CHANNEL and any other channel gets SUB_CHANNEL2. The Channel step
  // picks HP or MP by this sub-state.
  map.SubState = SkillInfoOf(type).Kind == SKILL_CHANNEL_HP ? SUB_CHANNEL : SUB_CHANNEL2;
  // Starting a channel ends any running status skill, and the next lines destroy its glow.
  s.StatusSkill = s.StatusKind = 0;
  DestroySkillEffect(map);
  // The point count starts here. The Channel step adds one point for each RegenMs that has passed
  // since MoveTick.
  hero.MoveTick = map.Now;
  return true;
}

// The target point of a jump or a dash: the target's foot pulled back along the line by the
// two bodies' radii. False (nothing changed) for a target closer than a pixel.
bool AimLeap(HumanAnm& hero, const HumanAnm& target) {
  // Example: hero at (0,0), target at (100,0), radii 10 and 12. The pull is 22, so the aim point
  // is (78,0), MoveDX is 78 and MoveDist is 100. A pull larger than the distance is held to it,
  // which puts the aim point on the hero's own spot. The negated test also rejects a NaN distance.
  const float dx = target.PosX - hero.PosX, dy = target.PosY - hero.PosY;
  const float dist = std::sqrt(dx * dx + dy * dy);
  if (!(dist >= 1.0f)) return false;
  const float pull =
      std::min(static_cast<float>(Stats(hero).Radius + target.DataPtr->Radius), dist);
  hero.PrevX = static_cast<int32_t>(hero.PosX);
  hero.PrevY = static_cast<int32_t>(hero.PosY);
  hero.TargetX = target.PosX - dx / dist * pull;
  hero.TargetY = target.PosY - dy / dist * pull;
  hero.MoveDX = hero.TargetX - static_cast<float>(hero.PrevX);
  hero.MoveDY = hero.TargetY - static_cast<float>(hero.PrevY);
  hero.MoveDist = dist;
  // The launch uses the full, truncated distance to the target, not the pulled one.
  hero.Jump->LaunchFor(std::trunc(dist), JumpGravity(Stats(hero).JumpArc));
  return true;
}

// The hero's Target when it is still a figure of this map.
HumanAnm* LiveTarget(TMAP& map, HumanAnm& hero) {
  // Checks only that the figure is still on the map, not its HP. A pointer that is not found is
  // cleared, so later calls stop scanning for it.
  HumanAnm* t = Stats(hero).Target;
  if (!t) return nullptr;
  for (auto& a : map.Content.Actors)
    if (a.get() == t) return t;
  Stats(hero).Target = nullptr;
  return nullptr;
}

void ShowTowards(HumanAnm& hero, const HumanAnm* target, int code, int dir) {
  // With dir below 0 the hero faces the target, or keeps its own facing when there is no target.
  // Any other dir is used as given.
  const int d = dir < 0 && target
                    ? TakeFaceTo(static_cast<int>(hero.PosX), static_cast<int>(hero.PosY),
                                 static_cast<int>(target->PosX), static_cast<int>(target->PosY))
                    : (dir < 0 ? hero.Dir : dir);
  // An ActionCode of -1 makes SetAction restart the action even when it matches the current one.
  hero.ActionCode = -1;
  hero.SetAction(code, d, 0);
}

void StartTornado(TMAP& map, HumanAnm& hero, int type, int level, int button) {
  // The tornado is refused while any live figure overlaps the hero.
  for (auto& a : map.Content.Actors)
    if (a.get() != &hero && Stats(*a).HP() > 0 && Overlapping(hero, *a)) return;
  // The mouse is turned into map coordinates. The tornado is refused when it points at the hero's
  // own cell.
  const int mx = map.CameraX + MouseX, my = map.CameraY + MouseY;
  if (mx / kCellSize == static_cast<int>(hero.PosX) / kCellSize &&
      my / kCellSize == static_cast<int>(hero.PosY) / kCellSize)
    return;
  // The tornado's numbers are loaded only here, after the checks, since LoadSkill returns true for
  // it without loading anything.
  if (!LoadStrikeNumbers(map.Session, map.Hero(), type, level)) return;
  CombatStats& s = Stats(hero);
  PlayAttackSound(s, static_cast<int>(hero.CurFrame), true);
  hero.SetTargetView(static_cast<float>(map.CameraX), static_cast<float>(map.CameraY), MouseX,
                     MouseY);
  hero.Dir = 0;
  hero.StartMove();
  // The Tornado step ends the move on a blocked cell only while PathIndex is -1, so the path must
  // be emptied here.
  hero.Path.clear();
  hero.PathIndex = -1;
  // The tornado pays its cost at the start, unlike the whirl and the dash.
  TakeMP(hero, s.MPCost);
  // Its blows skip the immune as the whirl's do: the marks are made afresh, not left from the
  // last whirl (a monster dead then may live again).
  MarkImmune(map);
  // The Tornado step stops when this button is released: 0 is the left button, any other value the
  // right.
  s.TornadoButton = button;
  map.SubState = SUB_HOLD_ATTACK;
}

void StartStatus(TMAP& map, HumanAnm& hero, int type, int level, const SkillNumbers& n) {
  CombatStats& s = Stats(hero);
  s.StatusSkill = type;
  s.StatusLevel = level;
  // Negative seconds count as 0. Example: Now 10000 and Seconds 30 give a StatusEnd of 40000.
  s.StatusEnd =
      static_cast<int32_t>(map.Now + static_cast<uint32_t>(std::max(n.Seconds, 0)) * 1000u);
  hero.StatusTick = 0;
  TakeMP(hero, n.MPCost);
  // StatusKind is 1 for the evade, 2 for the power-up and 3 for every other kind that reaches
  // here, which from UseSkillButton is the guard.
  switch (SkillInfoOf(type).Kind) {
    case SKILL_EVADE:
      s.StatusKind = 1;
      break;
    case SKILL_POWER_UP:
      s.StatusKind = 2;
      s.StatusPct = n.StatusPct;
      break;
    default:
      s.StatusKind = 3;
      s.StatusPush = n.StatusPush;
      s.StatusPct = n.StatusPct;
      s.StatusInterval = n.StatusInterval;
      break;
  }
  ShowStatusGlow(map, type);
}

}  // namespace

int32_t SkillMPCost(int type, int level) {
  const std::optional<SkillNumbers> n = SkillNumbersAt(type, level);
  return n ? n->MPCost : 0;
}

// Channels and the guard need only a row. Every other kind also needs MP of at least the cost, and
// a level without numbers costs 0.
bool CanUseSkill(int type, int level, int32_t mp) {
  const SkillKind kind = SkillInfoOf(type).Kind;
  if (kind == SKILL_NONE || !SkillRow(type, level)) return false;
  if (kind == SKILL_CHANNEL_HP || kind == SKILL_CHANNEL_MP || kind == SKILL_GUARD) return true;
  return mp >= SkillMPCost(type, level);
}

// Arc 100 gives 0.0001 and arc 0 gives 0.0101. Anything above 100 is held to 100, and a negative
// arc gives more gravity: -50 gives 0.0151.
float JumpGravity(int32_t arc) {
  return static_cast<float>(101 - std::min(arc, 100)) * 0.0001f;
}

// Returns true without loading for the tornado and the blink, which load their own numbers. Of the
// status layouts only the evade loads, so the power-up and the guard return false.
bool LoadSkill(TMAP& map, int type, int level) {
  HumanAnm* hero = map.Hero();
  const std::optional<SkillNumbers> n = SkillNumbersAt(type, level);
  if (!hero || !n) return false;
  hero->RepeatCount = hero->RepeatDone = 0;
  CombatStats& s = Stats(*hero);
  const SkillInfo& skill = SkillInfoOf(type);
  switch (skill.Layout) {
    case SkillLayout::kStrike:
    case SkillLayout::kPower:
    case SkillLayout::kWhirl:
      if (skill.Kind == SKILL_TORNADO) return true;  // loaded when it starts
      if (!LoadStrikeNumbers(map.Session, map.Hero(), type, level)) return false;
      // The whirl's looping sound starts when it loads, before UseSkill starts the move.
      if (skill.Kind == SKILL_WHIRL) PlayAttackSound(s, static_cast<int>(hero->CurFrame), true);
      return true;
    case SkillLayout::kLeap:
      return skill.Kind == SKILL_BLINK ? true : LoadLeap(map.Session, *n, s);
    case SkillLayout::kStatus:
      return skill.Kind == SKILL_EVADE && LoadEvade(map, *hero, type, *n);
    case SkillLayout::kChannel:
      return LoadChannel(map, *hero, type, *n);
    case SkillLayout::kNone:
      break;
  }
  return false;
}

void UseSkillButton(TMAP& map, int type, int level, int button) {
  HumanAnm* hero = map.Hero();
  if (!hero) return;
  CombatStats& s = Stats(*hero);
  // The skill is refused while the hero's blow cooldown from EndMove or Blink is still running.
  if (!CanUseSkill(type, level, s.MP()) || platform::TickDiff(map.Now, hero->NextAttackTick) < 0)
    return;
  const SkillNumbers numbers = *SkillNumbersAt(type, level);
  const SkillKind kind = SkillInfoOf(type).Kind;
  switch (kind) {
    case SKILL_WHIRL:
      // The whirl hits every live monster, so it takes no target and spins with direction 0.
      s.Target = nullptr;
      if (LoadSkill(map, type, level)) {
        TraceUse(type, level);
        UseSkill(map, type, 0);
      }
      return;
    case SKILL_TORNADO:
      map.HoverNpc = -1;
      s.AttackID = type;
      s.PendingId = -1;
      s.Target = nullptr;
      TraceUse(type, level);
      StartTornado(map, *hero, type, level, button);
      return;
    case SKILL_CHANNEL_HP:
    case SKILL_CHANNEL_MP:
      // A channel is refused when the value it restores is already full.
      if (kind == SKILL_CHANNEL_HP ? s.HP() >= s.MaxHP() : s.MP() >= s.MaxMP()) return;
      s.Target = nullptr;
      if (LoadSkill(map, type, level)) TraceUse(type, level);
      return;
    case SKILL_BLINK:
      if (Blink(map, type, level)) TraceUse(type, level);
      return;
    case SKILL_EVADE:
    case SKILL_POWER_UP:
    case SKILL_GUARD:
      StartStatus(map, *hero, type, level, numbers);
      TraceUse(type, level);
      return;
    case SKILL_NONE:
      return;
    default:
      break;
  }
  // Strike, jump, vanish and dash need a live hovered monster. PendingId records its ID for the
  // walk that may follow.
  HumanAnm* monster = HoveredMonster(map);
  if (!monster) return;
  s.AttackID = type;
  s.PendingId = monster->ID;
  s.Target = monster;
  if (!LoadSkill(map, type, level)) return;
  TraceUse(type, level);
  // Jump, vanish and dash start from any distance. A strike starts only within HitRange2.
  if (kind == SKILL_JUMP || kind == SKILL_VANISH || kind == SKILL_DASH ||
      Touching(*hero, *monster, s.HitRange2)) {
    UseSkill(map, type, -1);
    return;
  }
  // Out of reach: walk there; the arrival uses the skill.
  map.BeginWalk();
}

// Each kind waits for NextAttackTick. Strike, jump and vanish leave the switch with break and pay
// MPCost at the end, while the whirl, the dash and any other kind return without paying.
void UseSkill(TMAP& map, int type, int dir) {
  HumanAnm* hero_ptr = map.Hero();
  if (!hero_ptr) return;
  HumanAnm& hero = *hero_ptr;
  CombatStats& s = Stats(hero);
  const uint32_t now = map.Now;
  const bool ready = platform::TickDiff(now, hero.NextAttackTick) >= 0;
  const int code = SkillInfoOf(type).Action;
  HumanAnm* target = LiveTarget(map, hero);
  switch (SkillInfoOf(type).Kind) {
    case SKILL_STRIKE:
      if (!ready) return;
      // With dir below 0 the strike aims at the Target along the hero's facing; otherwise it uses
      // the given direction and no target.
      PlayAttack(hero, dir < 0 ? target : nullptr, code, dir < 0 ? hero.Dir : dir);
      map.SubState = SUB_ATTACK;
      break;
    case SKILL_WHIRL:
      if (!ready) return;
      hero.ActionCode = -1;
      hero.SetAction(code, 0, 0);
      hero.FrameInterval = static_cast<uint32_t>(std::max(s.AttackMs, 1));
      // StunTime sets the whirl's length: Now 5000 and StunTime 800 give a MoveEnd of 5800, after
      // which the Whirl step ends the move.
      hero.MoveEnd = now + static_cast<uint32_t>(std::max(s.StunTime, 0));
      // Only the monsters alive when the whirl starts can take its area blows.
      MarkImmune(map);
      // The whirl takes no MP: its row's cost is only what the hero must have to start it.
      map.SubState = SUB_WHIRL;
      return;
    case SKILL_JUMP:
      if (!ready || !target || !AimLeap(hero, *target)) return;
      ShowTowards(hero, target, code, -1);
      hero.AnmMode = 390;
      hero.FrameInterval = 0;
      hero.ReturnCode = ACT_BSTAND;
      hero.Done = 0;
      hero.MoveTick = now;
      hero.JumpPeak = -200;
      // SavedX and SavedY are the last free point. The Jump step returns the hero there when a
      // blocked cell is reached.
      hero.SavedX = static_cast<int32_t>(hero.PosX);
      hero.SavedY = static_cast<int32_t>(hero.PosY);
      map.SubState = SUB_JUMP;
      break;
    case SKILL_VANISH:
      if (!ready || !target) return;
      ShowTowards(hero, target, code, dir);
      hero.AnmMode = 1;
      hero.ReturnCode = ACT_BSTAND;
      hero.FrameInterval = static_cast<uint32_t>(std::max(s.AttackMs, 1));
      hero.Done = 0;
      hero.MoveEnd = now;  // the cast's start, for its deadline
      map.SubState = SUB_VANISH;
      break;
    case SKILL_DASH:
      if (!ready || !target || !AimLeap(hero, *target)) return;
      ShowTowards(hero, target, code, -1);
      hero.AnmMode = 311;
      hero.FrameInterval = static_cast<uint32_t>(std::max(s.AttackMs, 1));
      hero.MoveTick = now;
      MarkImmune(map);
      // The dash falls back to its start point, which AimLeap just wrote into PrevX and PrevY.
      hero.SavedX = hero.PrevX;
      hero.SavedY = hero.PrevY;
      // Like the whirl, the dash asks for its cost without taking it.
      map.SubState = SUB_DASH;
      return;
    default:
      return;
  }
  TakeMP(hero, s.MPCost);
}

// The pointed cell must lie at least one cell inside the grid, and all nine cells around it must
// be walkable. The hero is put at that cell's centre and put back if it then touches a live
// figure. On success the blink moves HeroCell and the camera and blocks blows for 500 ms.
bool Blink(TMAP& map, int type, int level) {
  HumanAnm* hero = map.Hero();
  const std::optional<SkillNumbers> row = SkillNumbersAt(type, level);
  if (!hero || !row) return false;
  const int cx = (map.CameraX + MouseX) / kCellSize, cy = (map.CameraY + MouseY) / kCellSize;
  // The pixel sign is tested first. The cell bounds keep the 3×3 check inside the grid.
  if (map.CameraX + MouseX < 0 || map.CameraY + MouseY < 0 || cx < 1 || cy < 1 ||
      cx >= map.GridWidth - 1 || cy >= map.GridHeight - 1)
    return false;
  for (int y = cy - 1; y <= cy + 1; ++y)
    for (int x = cx - 1; x <= cx + 1; ++x)
      if (!map.PathFinder.Walkable(x, y)) return false;
  const float old_x = hero->PosX, old_y = hero->PosY;
  hero->PrevX = static_cast<int32_t>(old_x);
  hero->PrevY = static_cast<int32_t>(old_y);
  hero->PosX = static_cast<float>(cx * kCellSize + kCellSize / 2);
  hero->PosY = static_cast<float>(cy * kCellSize + kCellSize / 2);
  for (auto& a : map.Content.Actors)
    if (a.get() != hero && Stats(*a).HP() > 0 && Touching(*hero, *a, 0)) {
      hero->PosX = old_x;
      hero->PosY = old_y;
      return false;
    }
  hero->PlaceAt(hero->PosX, hero->PosY);
  // The blink's row has its sound where a leap's hit sound is.
  PlayNumbered(row->HitSoundNo);
  TakeMP(*hero, row->MPCost);
  map.HeroCell = cy * map.GridWidth + cx;
  map.FollowHero();
  map.Load2Texture();
  hero->NextAttackTick = map.Now + 500;
  return true;
}

void DestroySkillEffect(TMAP& map) {
  map.Content.SkillEffect.reset();
}

// The evade and the power-up use the floor effect, offset by the Glow of their level-1 row. The
// guard uses a kind-2 effect and plays the sound of the hero's status level. Any other kind
// returns early and leaves the current effect in place.
void ShowStatusGlow(TMAP& map, int type) {
  int n = 0;
  const SkillKind kind = SkillInfoOf(type).Kind;
  switch (kind) {
    case SKILL_EVADE:
    case SKILL_POWER_UP:
      if (const auto row = SkillNumbersAt(type, 1)) n = row->Glow;
      break;
    case SKILL_GUARD:
      break;
    default:
      return;
  }
  DestroySkillEffect(map);
  std::unique_ptr<EFFECT_ANM> glow;
  if (kind == SKILL_GUARD) {
    glow = std::make_unique<EFFECT_ANM>("Magic002");
    glow->SetCurAnm(ACT_MAGIC + 1, 0);
    glow->Kind = 2;
    if (map.Hero())
      if (const auto row = SkillNumbersAt(type, Stats(*map.Hero()).StatusLevel))
        PlayNumbered(row->SoundNo);
  } else {
    glow = std::make_unique<EFFECT_ANM>("FloorEff");
    glow->SetCurAnm(ACT_EFFECT + n, 0);
    // Kind 0 follows the hero's foot. Kind 2 is placed behind the hero at the start of the hero's
    // step.
    glow->Kind = 0;
  }
  glow->Obj.DrawMode = 1;
  glow->FrameInterval = 50;
  glow->Mode = 0;
  glow->Active = 1;
  glow->Owner = map.Hero();
  map.Content.SkillEffect = std::move(glow);
}

// PushDist is set only while KnockBack runs and is 0 again afterwards. Monsters already knocked
// back or staggered are skipped.
void PushAround(TMAP& map, int dist) {
  HumanAnm* hero = map.Hero();
  if (!hero) return;
  CombatStats& s = Stats(*hero);
  s.PushDist = dist;
  hero->PosZ = 0;
  for (auto& a : map.Content.Actors) {
    HumanAnm& m = *a;
    if (&m == hero || !Stats(m).IsMonster || Stats(m).HP() <= 0) continue;
    if (m.FreeType == BEHAVE_KNOCKED_BACK || m.FreeType == BEHAVE_STAGGERED) continue;
    if (Overlapping(m, *hero)) KnockBack(m, *hero);
  }
  s.PushDist = 0;
}

void MarkImmune(TMAP& map) {
  for (auto& a : map.Content.Actors) {
    CombatStats& s = Stats(*a);
    // Every figure's mark is recomputed, so a monster that has come back to life can be hit again.
    s.Immune = a.get() == map.Hero() || !s.IsMonster || s.HP() <= 0 ? 1 : 0;
  }
}

void SnapAndStand(HumanAnm& hero) {
  // Masking with ~15 rounds down to a multiple of 16: 37.8 becomes 37 and then 32, and -3 becomes
  // -16.
  hero.PosX = static_cast<float>(static_cast<int32_t>(std::floor(hero.PosX)) & ~15);
  hero.PosY = static_cast<float>(static_cast<int32_t>(std::floor(hero.PosY)) & ~15);
  hero.PosZ = 0;
  hero.ActionCode = -1;
  hero.Stand(1, hero.Dir);
  hero.AnmMode = 0;
}

void EndMove(TMAP& map, HumanAnm& hero) {
  // A negative cooldown counts as 0. Example: Now 1000 and Cooldown 400 give a NextAttackTick of
  // 1400.
  hero.NextAttackTick = map.Now + static_cast<uint32_t>(std::max(Stats(hero).Cooldown, 0));
  map.SubState = SUB_FREE;
}
