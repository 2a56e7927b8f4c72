// What each skill number means: the demo's skills by kind, record layout, action and hot-key
// rule; the named fields of every layout at their byte offsets; and the numbers that are no
// skill.
#include <gtest/gtest.h>

#include <string>

#include "data/SkillCatalogue.h"
#include "data/Tables.h"

namespace {

TEST(SkillCatalogue, EachDemoSkillHasItsKindLayoutAndAction) {
  struct Case {
    int id;
    SkillKind kind;
    uint32_t record_size;
    int action;
    bool left_refused;
  };
  // The skills the demo's heroes have, as the game's rules describe them; the power strikes 3
  // and 32 are strikes with the 72-byte layout.
  const Case cases[] = {
      {1, SKILL_STRIKE, 84, 101, false},      {3, SKILL_STRIKE, 72, 103, false},
      {4, SKILL_WHIRL, 76, 104, true},        {5, SKILL_TORNADO, 76, 104, true},
      {6, SKILL_JUMP, 52, 106, false},        {7, SKILL_VANISH, 84, 107, false},
      {8, SKILL_DASH, 52, 108, false},        {9, SKILL_EVADE, 44, 109, true},
      {10, SKILL_CHANNEL_HP, 16, 110, true},  {11, SKILL_CHANNEL_MP, 16, 111, true},
      {12, SKILL_POWER_UP, 44, 112, false},   {22, SKILL_JUMP, 52, 122, false},
      {23, SKILL_VANISH, 84, 123, false},     {30, SKILL_STRIKE, 84, 101, false},
      {32, SKILL_STRIKE, 72, 103, false},     {33, SKILL_TORNADO, 76, 104, true},
      {34, SKILL_JUMP, 52, 105, false},       {35, SKILL_DASH, 52, 106, false},
      {36, SKILL_BLINK, 52, 107, true},       {37, SKILL_CHANNEL_HP, 16, 108, false},
      {38, SKILL_CHANNEL_MP, 16, 109, false}, {39, SKILL_POWER_UP, 44, 110, false},
      {40, SKILL_GUARD, 44, 111, false},      {45, SKILL_POWER_UP, 44, 116, false},
      {46, SKILL_STRIKE, 84, 117, false},
  };
  for (const Case& c : cases) {
    const SkillInfo& s = SkillInfoOf(c.id);
    EXPECT_EQ(s.Kind, c.kind) << c.id;
    EXPECT_EQ(LayoutRecordSize(s.Layout), c.record_size) << c.id;
    EXPECT_EQ(ChaSkillRecordSize(c.id), c.record_size) << c.id;
    EXPECT_EQ(s.Action, c.action) << c.id;
    EXPECT_EQ(s.LeftKeyRefused, c.left_refused) << c.id;
  }
  EXPECT_EQ(BasicStrike(0), 1);
  EXPECT_EQ(BasicStrike(1), 30);
}

TEST(SkillCatalogue, NumbersThatAreNoSkillHaveNoTableAndDoNothing) {
  for (const int id : {-1, 0, 24, 27, 29, 47, 1000}) {
    EXPECT_EQ(SkillInfoOf(id).Kind, SKILL_NONE) << id;
    EXPECT_EQ(ChaSkillRecordSize(id), 0u) << id;
    EXPECT_FALSE(SkillInfoOf(id).LeftKeyRefused) << id;
  }
  // The action table gives the gap the plain blow's action, and nothing outside it.
  EXPECT_EQ(SkillInfoOf(24).Action, 101);
  EXPECT_EQ(SkillInfoOf(0).Action, 0);
  EXPECT_EQ(SkillInfoOf(47).Action, 0);
}

// A row whose every number is its own byte offset: each named field must read the offset the
// layout puts it at, and a field the layout lacks reads 0.
TEST(SkillCatalogue, NamedFieldsReadTheirLayoutsOffsets) {
  auto row_of = [](SkillLayout layout) {
    ChaSkillRec r;
    for (uint32_t o = 8; o < LayoutRecordSize(layout); o += 4)
      r.Values.push_back(static_cast<int32_t>(o));
    return r;
  };
  struct Case {
    SkillLayout layout;
    const char* field;
    int32_t SkillNumbers::*member;
    int32_t offset;  // 0: not in the layout
  };
  using N = SkillNumbers;
  const Case cases[] = {
      {SkillLayout::kStrike, "mp_cost", &N::MPCost, 8},
      {SkillLayout::kStrike, "power", &N::Power, 16},
      {SkillLayout::kStrike, "sound", &N::SoundNo, 36},
      {SkillLayout::kStrike, "range", &N::Range, 48},
      {SkillLayout::kStrike, "spark", &N::SparkKind, 76},
      {SkillLayout::kStrike, "hit_sound", &N::HitSoundNo, 80},
      {SkillLayout::kStrike, "push", &N::PushDist, 0},
      {SkillLayout::kStrike, "stun", &N::StunTime, 0},
      {SkillLayout::kPower, "push", &N::PushDist, 36},
      {SkillLayout::kPower, "sound", &N::SoundNo, 40},
      {SkillLayout::kPower, "sound_frame", &N::SoundFrame, 44},
      {SkillLayout::kPower, "range", &N::Range, 52},
      {SkillLayout::kPower, "hit_sound", &N::HitSoundNo, 68},
      {SkillLayout::kPower, "stun", &N::StunTime, 0},
      {SkillLayout::kWhirl, "spark", &N::SparkKind, 64},
      {SkillLayout::kWhirl, "stun", &N::StunTime, 72},
      {SkillLayout::kLeap, "mp_damage", &N::MPDamage, 12},
      {SkillLayout::kLeap, "arc", &N::JumpArc, 20},
      {SkillLayout::kLeap, "sound", &N::SoundNo, 28},
      {SkillLayout::kLeap, "range", &N::Range, 40},
      {SkillLayout::kLeap, "hit_sound", &N::HitSoundNo, 48},
      {SkillLayout::kLeap, "attack_ms", &N::AttackMs, 0},
      {SkillLayout::kStatus, "mp_cost", &N::MPCost, 8},
      {SkillLayout::kStatus, "pct", &N::StatusPct, 12},
      {SkillLayout::kStatus, "move_ms", &N::MoveMs, 16},
      {SkillLayout::kStatus, "interval", &N::StatusInterval, 20},
      {SkillLayout::kStatus, "push", &N::StatusPush, 24},
      {SkillLayout::kStatus, "seconds", &N::Seconds, 36},
      {SkillLayout::kStatus, "glow", &N::Glow, 40},
      {SkillLayout::kChannel, "ms_per_point", &N::MsPerPoint, 8},
      {SkillLayout::kChannel, "sound", &N::SoundNo, 12},
      {SkillLayout::kChannel, "mp_cost", &N::MPCost, 0},
  };
  for (const Case& c : cases) {
    const SkillNumbers n = ReadSkillNumbers(row_of(c.layout), c.layout);
    EXPECT_EQ(n.*c.member, c.offset) << static_cast<int>(c.layout) << " " << c.field;
  }
  // The windows: three in a strike's record, one in a power strike's.
  const SkillNumbers strike = ReadSkillNumbers(row_of(SkillLayout::kStrike), SkillLayout::kStrike);
  const SkillNumbers power = ReadSkillNumbers(row_of(SkillLayout::kPower), SkillLayout::kPower);
  for (int w = 0; w < 3; ++w) {
    EXPECT_EQ(strike.HitStart[w], 52 + 8 * w);
    EXPECT_EQ(strike.HitEnd[w], 56 + 8 * w);
    EXPECT_EQ(power.HitStart[w], w == 0 ? 56 : 0);
    EXPECT_EQ(power.HitEnd[w], w == 0 ? 60 : 0);
  }
  // Every layout's fields lie inside its record, one field to an offset.
  for (const SkillLayout layout :
       {SkillLayout::kStrike, SkillLayout::kPower, SkillLayout::kWhirl, SkillLayout::kLeap,
        SkillLayout::kStatus, SkillLayout::kChannel}) {
    std::string seen(LayoutRecordSize(layout), '.');
    for (const auto& f : SkillNumbers::Fields(layout)) {
      ASSERT_LE(f.offset + 4, LayoutRecordSize(layout)) << f.name;
      EXPECT_EQ(seen[f.offset], '.') << f.name;
      seen[f.offset] = 'x';
    }
  }
}

TEST(SkillCatalogue, ARowCutShortReadsNothingPastItsEnd) {
  ChaSkillRec r;
  r.Values = {5, 6};  // mp_cost and mp_damage only
  const SkillNumbers n = ReadSkillNumbers(r, SkillLayout::kStrike);
  EXPECT_EQ(n.MPCost, 5);
  EXPECT_EQ(n.MPDamage, 6);
  EXPECT_EQ(n.Power, 0);
  EXPECT_EQ(n.HitSoundNo, 0);
}

}  // namespace
