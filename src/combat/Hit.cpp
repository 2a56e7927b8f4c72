// Hit resolution: the block roll, the damage, and what a landed hit does to its victim.
#include <algorithm>
#include <cmath>
#include <string>

#include "anim/ActionCode.h"
#include "anim/Behaviour.h"
#include "anim/HumanAnm.h"
#include "audio/SoundBank.h"
#include "combat/Combat.h"
#include "combat/HeroBlow.h"
#include "data/CharPoints.h"
#include "data/Tables.h"
#include "map/Map.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "platform/Trace.h"

using namespace platform;

namespace {

// Played when a guarding victim's counter-push goes off in OnHitWith.
constexpr int kGuardSound = 501;

// Number 0 plays nothing, so a table's 0 sound number means silence.
void PlaySound(int number) {
  if (number) PlayWave(GetNumberedSound(number, 0), 0);
}

// IDs below 10 are worked as the hero from its current rates. Monsters use (BasePower +
// LvBasePower) × (LvDefPct / 100 + 1) / 4. Example: 100 + 20 with LvDefPct 50 gives 120 × 1.5 / 4
// = 45. A row or level out of the tables gives 0.
int32_t DefenceOf(GameSession& game, const HumanAnm& f) {
  if (f.ID < 10) return HeroGuard(HeroRatesNow(game.Hero), game.WeaponSkillLv);
  const CombatStats& s = *f.DataPtr;
  const auto row = static_cast<size_t>(s.RowIndex), lv = static_cast<size_t>(s.Level);
  if (s.RowIndex < 0 || row >= Data.Monsters.size() || s.Level < 0 ||
      lv >= Data.MonsterLevels.size())
    return 0;
  const MonsterRec& m = Data.Monsters[row];
  const MonsterLevelRec& v = Data.MonsterLevels[lv];
  const double d =
      (static_cast<double>(m.BasePower) + v.LvBasePower) * (v.LvDefPct / 100.0 + 1.0) / 4.0;
  // Truncates toward zero after the clamp, so the cast stays within int32.
  return static_cast<int32_t>(std::clamp(d, -1e9, 1e9));
}

// The victim plays a reaction towards the attacker once, then stands.
void React(HumanAnm& victim, const HumanAnm& attacker, int code) {
  const int dir = TakeFaceTo(static_cast<int>(victim.PosX), static_cast<int>(victim.PosY),
                             static_cast<int>(attacker.PosX), static_cast<int>(attacker.PosY));
  victim.ActionCode = -1;
  victim.SetAction(code, dir, 0);
  victim.AnmMode = 2;
  victim.ReturnCode = ACT_BSTAND;
}

// Only a monster standing in an action from ACT_NONE to ACT_BSTAND, without status 1 or 3, can
// block. The chance comes from both sides' HitValue. Defence is worked afresh on every hit. HP and
// MP stop at 0, and a negative MPDamage takes nothing.
HitResult TakeDamageWith(GameSession& game, HumanAnm& victim, const CombatStats& atk,
                         bool victim_is_hero) {
  CombatStats& v = *victim.DataPtr;
  const int k = BlockIndex(atk.HitValue, v.HitValue);
  HitResult hit;
  // The roll is made even on the dead: the random numbers that follow depend on it.
  if (victim.ActionCode >= ACT_NONE && victim.ActionCode <= ACT_BSTAND && v.StatusKind != 1 &&
      v.StatusKind != 3 && !victim_is_hero)
    hit.Blocked = Random() % 100 < BlockChance(k);
  // A dead victim comes back unlanded with no damage, so OnHitWith stops before any effect.
  if (v.HP() <= 0) return hit;
  v.Defence = DefenceOf(game, victim);
  hit.Damage = HitDamage(atk.Attack, atk.AtkBonus, v.DefBonus, v.Defence, hit.Blocked,
                         v.StatusKind == 3 ? v.StatusPct : 0);
  hit.Landed = true;
  v.HP() = std::max(0, v.HP() - hit.Damage);
  v.MP() = std::max(0, v.MP() - std::max(0, atk.MPDamage));
  return hit;
}

}  // namespace

// Uses the attacker's numbers as they stand now.
HitResult TakeDamage(GameSession& game, HumanAnm& victim, HumanAnm& attacker, bool victim_is_hero) {
  return TakeDamageWith(game, victim, *attacker.DataPtr, victim_is_hero);
}

// The whole hit, with the attacker's numbers given apart from the attacker: a fire ball hits
// with the numbers its caster had when it was cast.
HitResult OnHitWith(TMAP& map, HumanAnm& victim, HumanAnm& attacker, CombatStats& atk,
                    bool no_counter, int mode, bool victim_is_hero) {
  // A figure whose body colour is 0 cannot be hit: the default result has nothing landed.
  if (victim.Body.Colour == 0) return {};
  CombatStats& v = *victim.DataPtr;
  const uint32_t now = GetTickCount();
  // The counter-push goes off before the damage, even when the blow then does nothing. KnockBack
  // reads the pusher's PushDist, so StatusPush stands in for it while the attacker is pushed back.
  // The counter then waits StatusInterval ms, with a negative value taken as 0.
  if (v.StatusKind == 3 && !no_counter && TickDiff(now, victim.StatusTick) >= 0) {
    const int32_t push = v.PushDist;
    v.PushDist = v.StatusPush;
    KnockBack(attacker, victim);
    v.PushDist = push;
    victim.StatusTick = now + static_cast<uint32_t>(std::max(v.StatusInterval, 0));
    PlaySound(kGuardSound);
  }
  HitResult hit = TakeDamageWith(map.Session, victim, atk, victim_is_hero);
  if (!hit.Landed) return hit;
  // The trace text is built only while a trace is open.
  if (TraceOpen())
    TraceEvent("hit", ", \"attacker\": " + std::to_string(attacker.ID) +
                          ", \"victim\": " + std::to_string(victim.ID) +
                          ", \"damage\": " + std::to_string(hit.Damage) + ", \"blocked\": " +
                          (hit.Blocked ? "true" : "false") + ", \"kind\": " + std::to_string(mode));
  // A blocked hit is shown as blocked, whoever took it.
  map.Damage.Add(hit.Damage,
                 hit.Blocked      ? DamageKind::Blocked
                 : victim_is_hero ? DamageKind::Taken
                                  : DamageKind::Dealt,
                 static_cast<int>(victim.PosX), static_cast<int>(victim.PosY), now);
  // Counts landed hits. hero_step::Strike shows its spark only while this is 0, so a strike sparks
  // on its first landed hit only.
  ++atk.HitFlag;
  PlaySound(atk.HitSoundNo);
  // A killing blow goes to GainKill and skips poison, reactions and pushes. Its drop is handed
  // back for the caller's DropLoot.
  if (v.HP() == 0) {
    hit.Drop = GainKill(map, victim, attacker, victim_is_hero);
    return hit;
  }
  // A new poison replaces any running one and restarts its count from now. This makes
  // HeroCombatTick's due-less-taken sum begin again at 0.
  if (atk.PoisonTime != 0) {
    victim.PoisonStart = now;
    victim.PoisonTaken = 0;
    victim.PoisonEnd = now + static_cast<uint32_t>(std::max(atk.PoisonTime, 0));
    victim.PoisonRate = static_cast<uint32_t>(std::max(atk.PoisonRate, 0));
  }
  // A block plays the block reaction and does no push or stagger. It also leaves HitFlag at 1
  // whatever it counted.
  if (hit.Blocked) {
    React(victim, attacker, ACT_BLOCK);
    victim.FrameInterval = 120;
    atk.HitFlag = 1;
    if (!victim_is_hero) victim.FreeType = BEHAVE_BLOCKING;
    PlaySound(atk.HitSoundNo);
    return hit;
  }
  if (atk.PushDist != 0) {
    // The blow's push comes from the attacker's numbers, which may be a ball's copy.
    const int32_t push = attacker.DataPtr->PushDist;
    attacker.DataPtr->PushDist = atk.PushDist;
    KnockBack(victim, attacker);
    attacker.DataPtr->PushDist = push;
  } else if (atk.Stagger != 0 && mode != 2) {
    React(victim, attacker, ACT_HIT);
    if (victim_is_hero)
      map.SubState = SUB_STAGGER;
    else
      victim.FreeType = BEHAVE_STAGGERED;
  } else if (!victim_is_hero && victim.FreeType == BEHAVE_GUARD) {
    victim.FreeType = BEHAVE_CHASE;
  }
  return hit;
}

HitResult OnHit(TMAP& map, HumanAnm& victim, HumanAnm& attacker, bool no_counter, int mode,
                bool victim_is_hero) {
  return OnHitWith(map, victim, attacker, *attacker.DataPtr, no_counter, mode, victim_is_hero);
}

// The goal is the victim's spot moved PushDist away from the attacker along the line between them.
// Example: victim at (10, 0), attacker at (0, 0) and PushDist 30 give (40, 0).
void KnockBack(HumanAnm& victim, HumanAnm& attacker) {
  float dx = victim.PosX - attacker.PosX, dy = victim.PosY - attacker.PosY;
  float d = std::sqrt(dx * dx + dy * dy);
  if (d < 0.5f) {
    // On the same spot there is no line between them: the push follows the attacker's facing.
    const float a = static_cast<float>(attacker.Dir & 7) * 0.785398163f;
    dx = std::sin(a);
    dy = std::cos(a);
    d = 1;
  }
  const float push = static_cast<float>(attacker.DataPtr->PushDist);
  const float tx = victim.PosX + dx / d * push, ty = victim.PosY + dy / d * push;
  // The victim keeps its facing while it is pushed.
  const int dir = victim.Dir;
  victim.ActionCode = -1;
  victim.SetAction(ACT_HIT, dir, 0);
  victim.AnmMode = 1;
  victim.ReturnCode = ACT_BSTAND;
  victim.FreeType = BEHAVE_KNOCKED_BACK;
  victim.SetTargetPoint(tx, ty);
  // The old path is dropped so the move heads straight for the pushed-to point.
  victim.Path.clear();
  victim.PathIndex = -1;
  victim.Speed = 0.6f;
  victim.StartMove();
}

// MoveEnd is set to now, and GainKill then moves it kCorpseMs on for a monster's corpse. Any held
// attack sound is let go with the figure.
void Die(HumanAnm& actor) {
  actor.ActionCode = -1;
  actor.SetAction(ACT_DEAD, actor.Dir, 0);
  actor.Done = 0;
  actor.AnmMode = 1;
  actor.FreeType = BEHAVE_DYING;
  actor.Path.clear();
  actor.PathIndex = -1;
  actor.MoveEnd = actor.MoveTick = GetTickCount();
  ReleaseAttackSound(*actor.DataPtr);
}

// Gives one HP for each whole RegenMs since RegenTick; unsigned tick arithmetic survives the clock
// wrapping. Example: RegenMs 500 and 1200 ms since the tick give +2, and the tick moves to now.
// RegenMs ≤ 0 or HP 0 gives nothing.
void Regenerate(HumanAnm& actor, uint32_t now) {
  CombatStats& s = *actor.DataPtr;
  if (s.RegenMs <= 0 || s.HP() == 0) return;
  const int64_t n = (now - actor.RegenTick) / static_cast<uint32_t>(s.RegenMs);
  if (n > 0) {
    s.HP() = static_cast<int32_t>(std::min<int64_t>(int64_t{s.HP()} + n, INT32_MAX));
    actor.RegenTick = now;
  }
  // At or above MaxHP the tick is held at now, so time spent at full health is not saved up.
  if (s.HP() >= s.MaxHP()) {
    s.HP() = s.MaxHP();
    actor.RegenTick = now;
  }
}

// One spark is reused for hits on the hero and one for all other hits, each made on first use.
// Kind 5 and up has its own action, and kind 4 plays twice. Lower kinds pick one of three sparks
// at random, drawn slower in draw mode 0.
void ShowSpark(TMAP& map, bool on_hero, int kind, HumanAnm& victim) {
  std::unique_ptr<EFFECT_ANM>& slot = on_hero ? map.Content.HitEffect2 : map.Content.HitEffect1;
  if (!slot) slot = std::make_unique<EFFECT_ANM>("Hit");
  EFFECT_ANM& e = *slot;
  e.Active = 1;
  e.FrameInterval = 80;
  e.Obj.DrawMode = 1;
  e.RepeatCount = 1;
  if (kind >= 5) {
    e.SetCurAnm(ACT_HIT_SPARK + kind, 0);
  } else if (kind == 4) {
    e.SetCurAnm(ACT_HIT_SPARK + 4, 0);
    e.RepeatCount = 2;
  } else {
    e.SetCurAnm(ACT_HIT_SPARK + 1 + Random() % 3, 0);
    e.FrameInterval = 100;
    e.Obj.DrawMode = 0;
  }
  e.RepeatDone = 0;
  e.Done = 0;
  e.CurFrame = 0;
  e.Mode = 12;
  e.LastFrameTick = GetTickCount();
  e.PosX = victim.PosX;
  e.PosY = victim.PosY;
  e.FixedDepth = 1;
  // The depth is fixed from the victim's spot, with Y weighted 6144 to each step of X.
  e.Depth = victim.PosX + 6144 * victim.PosY + 1;
  // Without frames the spark would stay active for ever.
  if (e.FrameCount() == 0) e.Active = 0;
}
