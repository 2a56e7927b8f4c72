// The timing of attacks: the attack action, its three hit windows and its sound.
#include <algorithm>

#include "anim/ActionCode.h"
#include "anim/HumanAnm.h"
#include "audio/SoundBank.h"
#include "combat/Combat.h"

int BlockIndex(int attacker_hit, int victim_hit) {
  // Attacker 70 against victim 40 gives (30 + 50) / 10 = 8, so a 10% block; equal values give k =
  // 5 and 30%.
  return (attacker_hit - victim_hit + 50) / 10;
}

int BlockChance(int k) {
  // The stronger the attacker against the victim, the higher k and the lower the block chance.
  static constexpr int kMiddle[8] = {60, 50, 40, 30, 20, 15, 10, 7};  // k = 2 … 9
  if (k <= 1) return 70;
  if (k >= 10) return 5;
  return kMiddle[k - 2];
}

int32_t HitDamage(int32_t attack, int32_t atk_bonus, int32_t def_bonus, int32_t defence,
                  bool blocked, int32_t guard_pct) {
  // Wide sums: numbers from damaged tables must not wrap into a heal.
  int64_t d = int64_t{attack} + atk_bonus - def_bonus - defence;
  // The fifth is taken before the guard: 50 + 10 − 0 − 20 = 40, blocked 8, a 25% guard leaves 6.
  if (blocked) d = d * 20 / 100;
  d -= d * guard_pct / 100;
  // Zero or negative damage becomes 1; a sum beyond int32 is capped at INT32_MAX.
  return d <= 0 ? 1 : static_cast<int32_t>(std::min<int64_t>(d, INT32_MAX));
}

int ExpPercent(int d) {
  if (d <= -5) return 150;
  // d = −3 gives 130%; d = 13 gives 100 − 3 × 10 = 70%; d from 40 up gives 1%.
  if (d < 0) return 100 - d * 10;
  if (d >= 40) return 1;
  return 100 - (d / 4) * 10;
}

int32_t PoisonLoss(uint32_t rate, uint32_t from, uint32_t to) {
  // Rate 2 over 1500 ms loses 3 HP; the product is taken in 64 bits before dividing.
  return static_cast<int32_t>(uint64_t{rate} * (to - from) / 1000u);
}

void PlayAttack(HumanAnm& actor, const HumanAnm* target, int code, int dir) {
  if (target)
    dir = TakeFaceTo(static_cast<int>(actor.PosX), static_cast<int>(actor.PosY),
                     static_cast<int>(target->PosX), static_cast<int>(target->PosY));
  // The same attack again must start over, not be taken for the one already shown.
  actor.ActionCode = -1;
  actor.SetAction(code, dir, 0);
  actor.FrameInterval = static_cast<uint32_t>(std::max(actor.DataPtr->AttackMs, 0));
  actor.ReturnCode = ACT_BSTAND;
  // 1002 marks an action with repeats, which HitFrameNow uses to count frames across them.
  actor.AnmMode = actor.RepeatCount > 0 ? 1002 : 2;
}

bool InHitWindow(CombatStats& s, int f) {
  if (s.FrameIndex < 0 || s.FrameIndex > 2) return false;
  // A frame past the current window's end moves on to the next; windows below HitFlag never count
  // as hits.
  if (f > s.EndFrame[s.FrameIndex]) {
    ++s.FrameIndex;
    if (s.FrameIndex > 2) return false;
  }
  const int i = s.FrameIndex;
  return s.StartFrame[i] <= f && f <= s.EndFrame[i] && i >= s.HitFlag;
}

bool HitFrameNow(HumanAnm& actor) {
  int f = static_cast<int>(actor.CurFrame);
  // With 10 frames an action, frame 3 of the second repeat (RepeatDone 1) counts as frame 13.
  if (actor.AnmMode == 1002) f += actor.FrameCount() * actor.RepeatDone;
  return InHitWindow(*actor.DataPtr, f);
}

void PlayAttackSound(CombatStats& s, int frame, bool loop) {
  if (frame < s.SoundFrame || s.SoundPlayed) return;
  s.SoundPlayed = 1;
  s.SoundLoop = loop ? 1 : 0;
  // SoundPlayed is set even with no SoundNo; a looping sound takes a reference that
  // ReleaseAttackSound gives back.
  if (s.SoundNo) PlayWave(GetNumberedSound(s.SoundNo, loop ? 1 : 0), loop ? 1 : 0);
}

void ReleaseAttackSound(CombatStats& s) {
  if (s.SoundLoop && s.SoundNo) ReleaseNumberedSound(s.SoundNo);
  s.SoundLoop = 0;
}
