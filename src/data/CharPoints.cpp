/*
 * Keeps the hero's level rows, point groups and skill table. Groups 0–4 are bought with skill
 * points and groups 5–9 are given. ApplyPoints keeps Bonus[k] equal to the points times worth of
 * both groups, added on top of attribute k, and caps the attribute at group k's MaxAttr. SetLevel
 * writes a level row's values outright, while LevelUpCheck adds each new row's values. Skill
 * levels and values convert through step tables. LoadPoints reads the data files or a save, and
 * PointFileImages gives the bytes of the save.
 */
#include "data/CharPoints.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "data/GameSession.h"
#include "data/PackBag.h"
#include "data/SaveGame.h"
#include "data/Tables.h"
#include "platform/GameFiles.h"
#include "platform/Log.h"

using namespace platform;

namespace {

// Sums and products of record values are taken in 64 bits and kept to what a record holds.
int32_t Fit(int64_t v) {
  // Example: 3e9 becomes 2147483647.
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}
bool Fits(int64_t v) {
  return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// HeroIndex 1 uses table 1 and any other index table 0. Level 1 is row 0, and a level outside the
// table gives null.
const ChaRec* LevelRow(GameSession& game, int level) {
  const auto& table = Data.Cha[game.HeroIndex == 1 ? 1 : 0];
  const int row = level - 1;
  return row >= 0 && static_cast<size_t>(row) < table.size() ? &table[static_cast<size_t>(row)]
                                                             : nullptr;
}

// 0 is MaxHP, 1 MaxMP, 2 AtkRate, 3 DefRate, and 4 or any other value HitRate.
int32_t& Attribute(GameSession& game, int k) {
  switch (k) {
    case 0:
      return game.Hero.MaxHP;
    case 1:
      return game.Hero.MaxMP;
    case 2:
      return game.Hero.AtkRate;
    case 3:
      return game.Hero.DefRate;
    default:
      return game.Hero.HitRate;
  }
}

// Example: "CPSave" with hero 2 gives Save\CPSave02.dat.
std::string SaveName(const char* stem, int hero_number) {
  char name[48];
  std::snprintf(name, sizeof name, "Save\\%s%02d.dat", stem, hero_number);
  return name;
}

// A file of exactly `size` bytes (at least `size` for data files), else a message naming it.
bool ReadExact(const std::string& name, void* out, size_t size, size_t offset, bool exact) {
  if (!GameRoot || !GameRoot->Exists(name)) return false;
  auto bytes = GameRoot->ReadAll(name);
  if (!bytes || (exact ? bytes->size() != size : bytes->size() < offset + size)) {
    platform::LogProblem("data: %s holds %zu bytes, not %zu; not read\n", name.c_str(),
                         bytes ? bytes->size() : 0, exact ? size : offset + size);
    return false;
  }
  std::memcpy(out, bytes->data() + offset, size);
  return true;
}

// The checks of ten groups: a count or worth past any the game gives is read as 0 (so a
// damaged byte hands out nothing), a cap past the bounds is cut to them.
std::vector<FieldCheck> GroupChecks(PointGroup (&groups)[10]) {
  std::vector<FieldCheck> checks;
  for (int g = 0; g < 10; ++g) {
    PointGroup& p = groups[g];
    const std::string at = "point group " + std::to_string(g) + "'s ";
    // Only the highest value is clamped. A bad worth or count becomes 0.
    checks.push_back({at + "worth of a point", &p.PerPoint, -kPointLimit, kPointLimit, false});
    checks.push_back({at + "point count", &p.PointCount, -kPointLimit, kPointLimit, false});
    checks.push_back({at + "highest value", &p.MaxAttr, 0, kValueLimit, true});
    checks.push_back({at + "highest point count", &p.MaxPoints, 0, kPointLimit, false});
  }
  return checks;
}

void CheckGroups(GameSession& game, const std::string& file) {
  CheckFields(file, GroupChecks(game.Points.Groups));
}

}  // namespace

// Every field out of range is rewritten. The message names the first one with its old value and
// counts the rest, for example "(and 1 more)". It is empty when every field is in range.
std::string FieldsProblem(std::span<const FieldCheck> checks) {
  int bad = 0;
  std::string first;
  for (const FieldCheck& c : checks) {
    const int32_t v = *c.Field;
    if (v >= c.Low && v <= c.High) continue;
    *c.Field = c.Clamp ? std::clamp(v, c.Low, c.High) : 0;
    if (bad++ == 0)
      first = c.What + " " + std::to_string(v) + " is outside " + std::to_string(c.Low) + ".." +
              std::to_string(c.High) + "; read as " + std::to_string(*c.Field);
  }
  if (bad > 1) first += " (and " + std::to_string(bad - 1) + " more)";
  return first;
}

bool CheckFields(const std::string& file, std::span<const FieldCheck> checks) {
  const std::string problem = FieldsProblem(checks);
  if (problem.empty()) return true;
  platform::LogProblem("data: %s is damaged: %s\n", file.c_str(), problem.c_str());
  return false;
}

// Checks a byte image in a local copy, leaving the session's groups untouched.
std::string PointGroupsProblem(std::span<const uint8_t> bytes) {
  PointGroup groups[10];
  static_assert(sizeof groups == kPointBytes);
  if (bytes.size() < sizeof groups)
    return "holds fewer than " + std::to_string(kPointBytes) + " bytes";
  std::memcpy(groups, bytes.data(), sizeof groups);
  return FieldsProblem(GroupChecks(groups));
}

// Sets the level outright and refills HP and MP, holding Extra2 and Extra3 to 0..99. With no row,
// only the level and the point limits change, and the limits become 0. ApplyPoints adds the bonus
// without removing one, since the fresh values carry none yet.
void SetLevel(GameSession& game, int level) {
  game.Hero.Level = level;
  if (const ChaRec* r = LevelRow(game, level)) {
    game.Hero.MaxHP = game.Hero.HP = r->HP;
    game.Hero.MaxMP = game.Hero.MP = r->MP;
    game.Hero.NextExp = r->NextExp;
    game.Hero.Extra1 = r->Extra1;
    game.Hero.Extra2 = std::clamp(r->Extra2, 0, 99);
    game.Hero.Extra3 = std::clamp(r->Extra3, 0, 99);
    game.Hero.AtkRate = r->AtkRate;
    game.Hero.DefRate = r->DefRate;
    game.Hero.HitRate = r->HitRate;
  }
  SetPointLimits(game, level);
  ApplyPoints(game, false);
}

void SetPointLimits(GameSession& game, int level) {
  const ChaRec* r = LevelRow(game, level);
  // Only the bought groups 0–4 take their limits from the row.
  for (int g = 0; g < 5; ++g) game.Points.Groups[g].MaxPoints = r ? r->PointLimit[g] : 0;
}

void RefillHero(GameSession& game, bool hp, bool mp) {
  if (hp) game.Hero.HP = game.Hero.MaxHP;
  if (mp) game.Hero.MP = game.Hero.MaxMP;
}

// Rises through several levels in one call, stopping at 99. Example: Exp 250 and NextExp 100 reach
// the next level with Exp 150, then try again against that row's NextExp. A missing row adds
// zeros.
bool LevelUpCheck(GameSession& game) {
  bool gained = false;
  while (game.Hero.Exp >= game.Hero.NextExp && game.Hero.Level < 99) {
    game.Hero.Exp = Fit(int64_t{game.Hero.Exp} - game.Hero.NextExp);
    ++game.Hero.Level;
    gained = true;
    const ChaRec* r = LevelRow(game, game.Hero.Level);
    const ChaRec zero;
    if (!r) r = &zero;
    game.Hero.MaxHP = Fit(int64_t{game.Hero.MaxHP} + r->HP);
    game.Hero.HP = game.Hero.MaxHP;
    game.Hero.MaxMP = Fit(int64_t{game.Hero.MaxMP} + r->MP);
    game.Hero.MP = game.Hero.MaxMP;
    game.Hero.NextExp = r->NextExp;
    game.Hero.AtkRate = Fit(int64_t{game.Hero.AtkRate} + r->AtkRate);
    game.Hero.DefRate = Fit(int64_t{game.Hero.DefRate} + r->DefRate);
    game.Hero.HitRate = Fit(int64_t{game.Hero.HitRate} + r->HitRate);
    game.Bag.SkillPoints = Fit(int64_t{game.Bag.SkillPoints} + r->SkillPts);
    SetPointLimits(game, game.Hero.Level);
    // The old bonus comes off and is added again after each level's additions.
    ApplyPoints(game, true);
  }
  return gained;
}

// Groups 0–4 only, paid from skill points. Example: MaxPoints 10 with 8 points held refuses 3
// more. The attribute plus the new total times its worth must also stay within MaxAttr.
bool SpendPoints(GameSession& game, int g, int32_t n) {
  if (g < 0 || g > 4 || game.Points.HeroNumber == 0 || game.Bag.SkillPoints < n) return false;
  PointGroup& p = game.Points.Groups[g];
  // A count or pool that would not fit its record is past every limit: refused.
  const int64_t d = int64_t{p.PointCount} + n, left = int64_t{game.Bag.SkillPoints} - n;
  if (!Fits(d) || !Fits(left) || d > p.MaxPoints || p.MaxAttr < Attribute(game, g) + d * p.PerPoint)
    return false;
  p.PointCount = static_cast<int32_t>(d);
  game.Bag.SkillPoints = static_cast<int32_t>(left);
  ApplyPoints(game, true);
  return true;
}

int32_t GroupAttribute(GameSession& game, int group) {
  // Groups 5–9 map to attributes 0–4.
  return Attribute(game, group - 5);
}

// Given points cost no skill points and ignore MaxPoints, but still respect MaxAttr.
bool GivePoints(GameSession& game, int g, int32_t n) {
  if (g < 5 || g > 9 || game.Points.HeroNumber == 0) return false;
  PointGroup& p = game.Points.Groups[g];
  const int64_t d = int64_t{p.PointCount} + n;
  if (!Fits(d) || p.MaxAttr < Attribute(game, g - 5) + d * p.PerPoint) return false;
  p.PointCount = static_cast<int32_t>(d);
  ApplyPoints(game, true);
  return true;
}

// Example: group 2 holds 3 points of worth 5 and group 7 holds 2 of worth 5, so Bonus[2] is 25 and
// AtkRate rises by 25. With remove set, the earlier 25 is taken off first so bonuses do not stack.
// A capped MaxHP or MaxMP also pulls HP or MP down to the cap.
void ApplyPoints(GameSession& game, bool remove) {
  for (int k = 0; k < 5; ++k) {
    if (remove) Attribute(game, k) = Fit(int64_t{Attribute(game, k)} - game.Points.Bonus[k]);
    const PointGroup &a = game.Points.Groups[k], &b = game.Points.Groups[k + 5];
    game.Points.Bonus[k] = Fit(int64_t{Fit(int64_t{a.PointCount} * a.PerPoint)} +
                               Fit(int64_t{b.PointCount} * b.PerPoint));
    Attribute(game, k) = Fit(int64_t{Attribute(game, k)} + game.Points.Bonus[k]);
  }
  for (int k = 0; k < 5; ++k) {
    const int32_t cap = game.Points.Groups[k].MaxAttr;
    if (Attribute(game, k) <= cap) continue;
    Attribute(game, k) = cap;
    if (k == 0 && game.Hero.HP > cap) game.Hero.HP = cap;
    if (k == 1 && game.Hero.MP > cap) game.Hero.MP = cap;
  }
}

// Reads the table as sorted by FromLevel and takes the row before the first higher FromLevel. With
// rows (1→10), (5→30), (9→60), level 6 gives 30, level 0 gives 10 and level 12 gives 60.
int32_t ValueForLevel(int id, int32_t level) {
  if (id < 0 || id >= kSkillIdCount || Data.ChaSkills[id].empty()) return 0;
  const auto& t = Data.ChaSkills[id];
  for (size_t i = 0; i < t.size(); ++i)
    if (level < t[i].FromLevel)
      return t[i == 0 ? 0 : i - 1].RowValue;  // below the first row: the first
  return t.back().RowValue;
}

// The reverse lookup: in the same table, value 45 gives level 5.
int32_t LevelForValue(int id, int32_t value) {
  if (id < 0 || id >= kSkillIdCount || Data.ChaSkills[id].empty()) return 0;
  const auto& t = Data.ChaSkills[id];
  for (size_t i = 0; i < t.size(); ++i)
    if (value < t[i].RowValue) return t[i == 0 ? 0 : i - 1].FromLevel;
  return t.back().FromLevel;
}

// Returns the first slot holding the ID, or -1.
int FindSkill(GameSession& game, int id) {
  for (int i = 0; i < kSkillCount; ++i)
    if (game.Skills[i].SkillId == id) return i;
  return -1;
}

bool SetSkillValue(GameSession& game, int id, int32_t v) {
  const int i = FindSkill(game, id);
  if (i < 0) return false;
  game.Skills[i].SkillValue = v;
  game.Skills[i].SkillLevel = LevelForValue(id, v);
  return true;
}

int32_t GetSkillLevel(GameSession& game, int id) {
  const int i = FindSkill(game, id);
  return i < 0 ? 0 : game.Skills[i].SkillLevel;
}

// Weapon style 1 looks for kind 2, style 2 for kind 3, and any other style for kind 0. Hero number
// 2 scans slots 24–40, and any other hero slots 1–23. Only the first match sets the level; with
// none it stays 0.
void RefreshWeaponSkill(GameSession& game) {
  const int b = game.Bag.WeaponStyle == 1 ? 2 : game.Bag.WeaponStyle == 2 ? 3 : 0;
  const int first = game.Points.HeroNumber == 2 ? 24 : 1,
            last = game.Points.HeroNumber == 2 ? 40 : 23;
  game.WeaponSkillLv = 0;
  for (int i = first; i <= last; ++i)
    if (game.Skills[i].SkillKind == b) {
      game.WeaponSkillLv = LevelForValue(game.Skills[i].SkillId, game.Skills[i].SkillValue);
      return;
    }
}

// Kind 1 is always learned. With no style yet, any kind is learned, and kinds 2 and 3 fix the
// style as 1 or 2. After that only the kind of the fixed style is learned, and nothing already
// learned is unset.
void LearnByStyle(GameSession& game, SkillRec& s) {
  const int k = s.SkillKind;
  if (k == 1) {
    s.Learned = 1;
  } else if (game.Bag.WeaponStyle == 0) {
    s.Learned = 1;
    if (k == 2) game.Bag.WeaponStyle = 1;
    if (k == 3) game.Bag.WeaponStyle = 2;
  } else if ((k == 2 && game.Bag.WeaponStyle == 1) || (k == 3 && game.Bag.WeaponStyle == 2)) {
    s.Learned = 1;
  }
}

void FollowSkillValue(GameSession& game, int index) {
  if (index < 0 || index >= kSkillCount) return;
  const int32_t value = game.Skills[index].SkillValue;
  // Both buttons follow when their keys hold the skill, whichever key the other button uses.
  auto holds = [&game, index](int key) {
    return key >= 0 && key < 8 && game.Bag.SkillKeys[key].Content == index;
  };
  if (holds(game.Bag.RightSkillKey)) game.Bag.RightSkillValue = value;
  if (holds(game.Bag.LeftSkillKey)) game.Bag.LeftSkillValue = value;
}

// A level that sums to 0 becomes 1. The value is then recomputed from the level and passed on to
// the buttons and the weapon level.
void AddSkillLevel(GameSession& game, int id, int32_t m) {
  const int i = FindSkill(game, id);
  if (i < 0) return;
  SkillRec& s = game.Skills[i];
  s.SkillLevel = Fit(int64_t{s.SkillLevel} + m);
  if (s.SkillLevel == 0) s.SkillLevel = 1;
  LearnByStyle(game, s);
  s.SkillValue = ValueForLevel(id, s.SkillLevel);
  FollowSkillValue(game, i);
  RefreshWeaponSkill(game);
}

// In CharPoint.dat, hero 2's groups start kPointBytes in, and a longer file is accepted. Save
// files must match the size exactly. A failed read leaves zeroed groups, and the reset Bonus means
// ApplyPoints removes nothing. Skills from the data table take levels derived from their values,
// while a save keeps its stored levels.
void LoadPoints(GameSession& game, int hero_number, bool from_save) {
  game.Points = {};
  game.Points.HeroNumber = hero_number;
  const std::string points = from_save ? SaveName("CPSave", hero_number) : "Data\\CharPoint.dat";
  if (ReadExact(points, game.Points.Groups, kPointBytes,
                from_save || hero_number != 2 ? 0 : kPointBytes, from_save))
    CheckGroups(game, points);
  ApplyPoints(game, true);
  for (auto& s : game.Skills) s = {};
  if (from_save) {
    ReadExact(SaveName("SPSave", hero_number), game.Skills, kSkillBytes, 0, true);
  } else if (ReadExact("Data\\SkillTable.dat", game.Skills, kSkillBytes, 0, false)) {
    for (auto& s : game.Skills) s.SkillLevel = LevelForValue(s.SkillId, s.SkillValue);
  }
  RefreshWeaponSkill(game);
}

std::vector<SaveFileImage> PointFileImages(GameSession& game) {
  // The file number is HeroIndex + 1: groups, skills and the hero record, each as raw bytes.
  const int hero = game.HeroIndex + 1;
  auto bytes = [](const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    return std::vector<uint8_t>(b, b + n);
  };
  return {{SaveName("CPSave", hero), bytes(game.Points.Groups, kPointBytes)},
          {SaveName("SPSave", hero), bytes(game.Skills, kSkillBytes)},
          {SaveName("CharInfo", hero), bytes(&game.Hero, sizeof game.Hero)}};
}

bool SavePoints(GameSession& game) {
  return WriteSaveSet(PointFileImages(game));
}
