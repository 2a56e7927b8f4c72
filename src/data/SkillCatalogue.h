#pragma once
// What a hero skill number means, in one constant row per number: the move it makes, how the
// records of its level table are laid out, the action it shows, and whether the left-button hot
// keys take it. The tables, the fighting and the skill panel all ask here; no other place
// switches on a skill number.
#include <cstdint>
#include <optional>
#include <vector>

#include "data/Tables.h"

// The move a skill makes when used; the kind decides its dispatch and its sub-state.
enum SkillKind : int {
  SKILL_NONE = 0,    // no such skill (24-29, past 46): does nothing
  SKILL_STRIKE,      // a blow at the target (sub-state 3001); its layout says how many windows
  SKILL_WHIRL,       // spins in place hitting all round (3004)
  SKILL_TORNADO,     // spins along while its button is held (3005)
  SKILL_JUMP,        // leaps onto the target (3006)
  SKILL_VANISH,      // vanishes and strikes from nowhere (3007, 3107, 3108)
  SKILL_DASH,        // hops to the target and back (3017, 3117)
  SKILL_BLINK,       // steps to the clicked cell at once
  SKILL_EVADE,       // status: dodges blows and strikes back
  SKILL_POWER_UP,    // status: attack raised by a percentage
  SKILL_GUARD,       // status: blows weakened, attackers pushed off
  SKILL_CHANNEL_HP,  // sits and gathers life (3010)
  SKILL_CHANNEL_MP,  // sits and gathers mana (3011)
};

// How the records of a skill's level table are laid out; the record size follows from it.
enum class SkillLayout : uint8_t {
  kNone,     // no table
  kStrike,   // 84 bytes: a blow with three hit windows
  kPower,    // 72 bytes: a blow with one hit window and a knock-back
  kWhirl,    // 76 bytes: as kPower, and a stun time
  kLeap,     // 52 bytes: jumps, dashes and the blink
  kStatus,   // 44 bytes: evade, power-up and guard
  kChannel,  // 16 bytes: time per point gathered, and a sound
};
uint32_t LayoutRecordSize(SkillLayout layout);

struct SkillInfo {
  SkillKind Kind = SKILL_NONE;
  SkillLayout Layout = SkillLayout::kNone;
  int Action = 0;               // the action code the skill shows; 0 for no number at all
  bool LeftKeyRefused = false;  // F1 to F4 will not hold it (it wants no target to click)
};
// The row of a skill number; numbers outside 0-46 get the row of 0 (none, no action).
const SkillInfo& SkillInfoOf(int id);
// The plain blow each hero starts with (hero 0 or 1): the skill of the first hot key and the one
// the left button falls back to.
int BasicStrike(int hero);

// The numbers of one level row of a skill's table, by name. A field the row's layout does not
// hold reads 0 (a strike has no push, a leap no hit windows, a channel no MP cost).
struct SkillNumbers {
  int32_t MPCost = 0, MPDamage = 0, Power = 0, Hit = 0;
  int32_t AttackMs = 0, Cooldown = 0, Stagger = 0, PushDist = 0, StunTime = 0;
  int32_t SoundNo = 0, SoundFrame = 0, HitSoundNo = 0, SparkKind = 0, Range = 0;
  int32_t HitStart[3] = {}, HitEnd[3] = {};
  int32_t JumpArc = 0;  // leaps
  // Status skills: the percentage (power-up, guard), the evade move's frame interval, the
  // guard's interval or the evade's cooldown, the guard's push, how long it lasts, its glow.
  int32_t StatusPct = 0, MoveMs = 0, StatusInterval = 0, StatusPush = 0, Seconds = 0, Glow = 0;
  int32_t MsPerPoint = 0;  // channels: the time one point of HP or MP takes
  // The fields a layout holds (by their byte offsets in the record, from 8 on).
  static const std::vector<FieldDef<SkillNumbers>>& Fields(SkillLayout layout);
};
SkillNumbers ReadSkillNumbers(const ChaSkillRec& row, SkillLayout layout);

// Row `level` of the skill's table; null when the skill has no table, for row 0 (never a
// skill's) and for a level past the table's rows: the skill is then unusable.
const ChaSkillRec* SkillRow(int id, int level);
// The named numbers of that row; none where SkillRow gives none.
std::optional<SkillNumbers> SkillNumbersAt(int id, int level);
