/*
 * Holds one constant row per hero skill number, giving its move, its record layout, its action and
 * its hot-key refusal. It also maps each layout to a record size and to a list of named 4-byte
 * fields at byte offsets. ReadSkillNumbers uses that field list to turn a level row's raw Values
 * into named SkillNumbers. SkillRow and SkillNumbersAt read the per-skill tables in
 * Data.ChaSkills, so they only return rows after InitData has loaded those tables.
 */
#include "data/SkillCatalogue.h"

#include <array>
#include <iterator>

namespace {

// This is the row SkillInfoOf returns for row 0 and for any number outside the table.
constexpr SkillInfo None{SKILL_NONE, SkillLayout::kNone, 0, false};
// The numbers 24 to 29 name no skill, yet the action table gives them the plain blow's action.
constexpr SkillInfo Gap{SKILL_NONE, SkillLayout::kNone, 101, false};

// left_refused defaults to false, so only rows that pass kRefused are refused by the left-button
// hot keys.
constexpr SkillInfo Row(SkillKind kind, SkillLayout layout, int action, bool left_refused = false) {
  return {kind, layout, action, left_refused};
}

using L = SkillLayout;
// Used in the table so a refused row reads as a word rather than a bare true.
constexpr bool kRefused = true;

// Indexed by skill number. The actions are attack actions, 100 + n (the figures' ACT_ATTACK).
// The three power strikes (3, 13, 32) are strikes in every way a
// player sees (a blow at the target, sub-state 3001); what sets them apart is only their
// records' layout, with one hit window and a push.
constexpr std::array<SkillInfo, kSkillIdCount> kSkills = {
    None,
    Row(SKILL_STRIKE, L::kStrike, 101),                 // 1
    Row(SKILL_STRIKE, L::kStrike, 102),                 // 2
    Row(SKILL_STRIKE, L::kPower, 103),                  // 3
    Row(SKILL_WHIRL, L::kWhirl, 104, kRefused),         // 4
    Row(SKILL_TORNADO, L::kWhirl, 104, kRefused),       // 5
    Row(SKILL_JUMP, L::kLeap, 106),                     // 6
    Row(SKILL_VANISH, L::kStrike, 107),                 // 7
    Row(SKILL_DASH, L::kLeap, 108),                     // 8
    Row(SKILL_EVADE, L::kStatus, 109, kRefused),        // 9
    Row(SKILL_CHANNEL_HP, L::kChannel, 110, kRefused),  // 10
    Row(SKILL_CHANNEL_MP, L::kChannel, 111, kRefused),  // 11
    Row(SKILL_POWER_UP, L::kStatus, 112),               // 12
    Row(SKILL_STRIKE, L::kPower, 113),                  // 13
    Row(SKILL_JUMP, L::kLeap, 114),                     // 14
    Row(SKILL_VANISH, L::kStrike, 115),                 // 15
    Row(SKILL_DASH, L::kLeap, 116),                     // 16
    Row(SKILL_DASH, L::kLeap, 117),                     // 17
    Row(SKILL_DASH, L::kLeap, 118),                     // 18
    Row(SKILL_EVADE, L::kStatus, 109, kRefused),        // 19
    Row(SKILL_TORNADO, L::kWhirl, 104, kRefused),       // 20
    Row(SKILL_JUMP, L::kLeap, 121),                     // 21
    Row(SKILL_JUMP, L::kLeap, 122),                     // 22
    Row(SKILL_VANISH, L::kStrike, 123),                 // 23
    Gap,
    Gap,
    Gap,
    Gap,
    Gap,
    Gap,
    Row(SKILL_STRIKE, L::kStrike, 101),            // 30
    Row(SKILL_STRIKE, L::kStrike, 102),            // 31
    Row(SKILL_STRIKE, L::kPower, 103),             // 32
    Row(SKILL_TORNADO, L::kWhirl, 104, kRefused),  // 33
    Row(SKILL_JUMP, L::kLeap, 105),                // 34
    Row(SKILL_DASH, L::kLeap, 106),                // 35
    Row(SKILL_BLINK, L::kLeap, 107, kRefused),     // 36
    Row(SKILL_CHANNEL_HP, L::kChannel, 108),       // 37
    Row(SKILL_CHANNEL_MP, L::kChannel, 109),       // 38
    Row(SKILL_POWER_UP, L::kStatus, 110),          // 39
    Row(SKILL_GUARD, L::kStatus, 111),             // 40
    Row(SKILL_STRIKE, L::kStrike, 112),            // 41
    Row(SKILL_DASH, L::kLeap, 113),                // 42
    Row(SKILL_CHANNEL_HP, L::kChannel, 114),       // 43
    Row(SKILL_CHANNEL_MP, L::kChannel, 115),       // 44
    Row(SKILL_POWER_UP, L::kStatus, 116),          // 45
    Row(SKILL_STRIKE, L::kStrike, 117),            // 46
};

// Index 0 is hero 0's plain blow (skill 1), and index 1 is hero 1's (skill 30).
constexpr int kBasicStrike[2] = {1, 30};

// Builds a 4-byte numeric field whose accessor returns a reference to member, with a null text
// accessor.
#define NUM(name, off, member)                                                  \
  FieldDef<SkillNumbers> {                                                      \
    name, off, [](SkillNumbers& n) -> int32_t& { return n.member; }, nullptr, 4 \
  }

using FieldList = std::vector<FieldDef<SkillNumbers>>;

// What every blow's record begins with.
FieldList BlowHead() {
  // Offsets start at 8 because the first 8 bytes of each record hold RowValue and FromLevel, which
  // ParseChaSkillTable reads separately.
  return {NUM("mp_cost", 8, MPCost),  NUM("mp_damage", 12, MPDamage), NUM("power", 16, Power),
          NUM("hit", 20, Hit),        NUM("attack_ms", 24, AttackMs), NUM("cooldown", 28, Cooldown),
          NUM("stagger", 32, Stagger)};
}

FieldList Join(FieldList a, const FieldList& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

FieldList StrikeFields() {
  // The last field, at offset 80, ends at 84, which is the kStrike size in LayoutRecordSize.
  // Offset 44 is left unnamed and reads as nothing.
  return Join(BlowHead(), {NUM("sound", 36, SoundNo), NUM("sound_frame", 40, SoundFrame),
                           NUM("range", 48, Range), NUM("hit1_start", 52, HitStart[0]),
                           NUM("hit1_end", 56, HitEnd[0]), NUM("hit2_start", 60, HitStart[1]),
                           NUM("hit2_end", 64, HitEnd[1]), NUM("hit3_start", 68, HitStart[2]),
                           NUM("hit3_end", 72, HitEnd[2]), NUM("spark", 76, SparkKind),
                           NUM("hit_sound", 80, HitSoundNo)});
}
FieldList PowerFields() {
  // Here push takes offset 36, so every later field sits 4 bytes later than in a strike; hit_sound
  // at 68 ends the 72-byte record.
  return Join(BlowHead(), {NUM("push", 36, PushDist), NUM("sound", 40, SoundNo),
                           NUM("sound_frame", 44, SoundFrame), NUM("range", 52, Range),
                           NUM("hit_start", 56, HitStart[0]), NUM("hit_end", 60, HitEnd[0]),
                           NUM("spark", 64, SparkKind), NUM("hit_sound", 68, HitSoundNo)});
}
FieldList LeapFields() {
  // Offsets 24 and 36 are not named, so those values are never read into SkillNumbers.
  return {
      NUM("mp_cost", 8, MPCost), NUM("mp_damage", 12, MPDamage), NUM("power", 16, Power),
      NUM("arc", 20, JumpArc),   NUM("sound", 28, SoundNo),      NUM("sound_frame", 32, SoundFrame),
      NUM("range", 40, Range),   NUM("spark", 44, SparkKind),    NUM("hit_sound", 48, HitSoundNo)};
}
FieldList StatusFields() {
  return {
      NUM("mp_cost", 8, MPCost),           NUM("pct", 12, StatusPct),   NUM("move_ms", 16, MoveMs),
      NUM("interval", 20, StatusInterval), NUM("push", 24, StatusPush), NUM("sound", 28, SoundNo),
      NUM("sound_frame", 32, SoundFrame),  NUM("seconds", 36, Seconds), NUM("glow", 40, Glow)};
}
FieldList ChannelFields() {
  return {NUM("ms_per_point", 8, MsPerPoint), NUM("sound", 12, SoundNo)};
}

FieldList WhirlFields() {
  // A whirl is the power layout plus a stun time at 72, which makes 76 bytes.
  return Join(PowerFields(), {NUM("stun", 72, StunTime)});
}

#undef NUM

}  // namespace

// Each size equals the last field offset plus 4 in the matching field list, so the two must be
// changed together.
uint32_t LayoutRecordSize(SkillLayout layout) {
  switch (layout) {
    case SkillLayout::kStrike:
      return 84;
    case SkillLayout::kPower:
      return 72;
    case SkillLayout::kWhirl:
      return 76;
    case SkillLayout::kLeap:
      return 52;
    case SkillLayout::kStatus:
      return 44;
    case SkillLayout::kChannel:
      return 16;
    case SkillLayout::kNone:
      break;
  }
  // 0 means the skill has no table; InitData then reads no file for it.
  return 0;
}

const SkillInfo& SkillInfoOf(int id) {
  // Any number outside the table, negative ones included, falls back to row 0.
  return id >= 0 && id < kSkillIdCount ? kSkills[static_cast<size_t>(id)] : kSkills[0];
}

int BasicStrike(int hero) {
  // Hero 1 gets skill 30; any other value, not only 0, gets skill 1.
  return kBasicStrike[hero == 1 ? 1 : 0];
}

const std::vector<FieldDef<SkillNumbers>>& SkillNumbers::Fields(SkillLayout layout) {
  // In the order of SkillLayout.
  static const std::array<FieldList, 7> by_layout = {FieldList{},    StrikeFields(), PowerFields(),
                                                     WhirlFields(),  LeapFields(),   StatusFields(),
                                                     ChannelFields()};
  return by_layout[static_cast<size_t>(layout)];
}

SkillNumbers ReadSkillNumbers(const ChaSkillRec& row, SkillLayout layout) {
  SkillNumbers n;
  for (const FieldDef<SkillNumbers>& f : SkillNumbers::Fields(layout)) {
    // A row shorter than its layout (a table cut short) reads 0 past its end.
    const size_t k = (f.offset - 8) / 4;
    f.number(n) = k < row.Values.size() ? row.Values[k] : 0;
  }
  return n;
}

const ChaSkillRec* SkillRow(int id, int level) {
  // Skill 0, numbers past Data.ChaSkills and levels below 1 all give null.
  if (id < 1 || id >= static_cast<int>(std::size(Data.ChaSkills)) || level < 1) return nullptr;
  const auto& rows = Data.ChaSkills[id];
  // The level indexes rows directly, so level 3 needs at least four rows; because
  // ParseChaSkillTable keeps at most 13 rows, any level above 12 always gives null.
  if (static_cast<size_t>(level) >= rows.size()) return nullptr;
  return &rows[static_cast<size_t>(level)];
}

std::optional<SkillNumbers> SkillNumbersAt(int id, int level) {
  const ChaSkillRec* row = SkillRow(id, level);
  if (!row) return std::nullopt;
  // Uses the same layout that sized the records when they were loaded, so each offset lines up
  // with the loaded Values.
  return ReadSkillNumbers(*row, SkillInfoOf(id).Layout);
}
