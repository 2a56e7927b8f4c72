#include "data/CharPoints.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "data/PackBag.h"
#include "data/SaveGame.h"
#include "data/Tables.h"
#include "platform/GameFiles.h"
#include "platform/Log.h"

using namespace platform;

namespace {

// Sums and products of record values are taken in 64 bits and kept to what a record holds.
int32_t Fit(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}
bool Fits(int64_t v) {
  return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

const ChaRec* LevelRow(int level) {
  const auto& table = Data.Cha[HeroIndex == 1 ? 1 : 0];
  const int row = level - 1;
  return row >= 0 && static_cast<size_t>(row) < table.size() ? &table[static_cast<size_t>(row)]
                                                             : nullptr;
}

int32_t& Attribute(int k) {
  switch (k) {
    case 0:
      return CharInfo.MaxHP;
    case 1:
      return CharInfo.MaxMP;
    case 2:
      return CharInfo.AtkRate;
    case 3:
      return CharInfo.DefRate;
    default:
      return CharInfo.HitRate;
  }
}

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
    checks.push_back({at + "worth of a point", &p.PerPoint, -kPointLimit, kPointLimit, false});
    checks.push_back({at + "point count", &p.PointCount, -kPointLimit, kPointLimit, false});
    checks.push_back({at + "highest value", &p.MaxAttr, 0, kValueLimit, true});
    checks.push_back({at + "highest point count", &p.MaxPoints, 0, kPointLimit, false});
  }
  return checks;
}

void CheckGroups(const std::string& file) {
  CheckFields(file, GroupChecks(CharPoints.Groups));
}

}  // namespace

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

std::string PointGroupsProblem(std::span<const uint8_t> bytes) {
  PointGroup groups[10];
  static_assert(sizeof groups == kPointBytes);
  if (bytes.size() < sizeof groups)
    return "holds fewer than " + std::to_string(kPointBytes) + " bytes";
  std::memcpy(groups, bytes.data(), sizeof groups);
  return FieldsProblem(GroupChecks(groups));
}

void SetLevel(int level) {
  CharInfo.Level = level;
  if (const ChaRec* r = LevelRow(level)) {
    CharInfo.MaxHP = CharInfo.HP = r->HP;
    CharInfo.MaxMP = CharInfo.MP = r->MP;
    CharInfo.NextExp = r->NextExp;
    CharInfo.Extra1 = r->Extra1;
    CharInfo.Extra2 = std::clamp(r->Extra2, 0, 99);
    CharInfo.Extra3 = std::clamp(r->Extra3, 0, 99);
    CharInfo.AtkRate = r->AtkRate;
    CharInfo.DefRate = r->DefRate;
    CharInfo.HitRate = r->HitRate;
  }
  SetPointLimits(level);
  ApplyPoints(false);
}

void SetPointLimits(int level) {
  const ChaRec* r = LevelRow(level);
  for (int g = 0; g < 5; ++g) CharPoints.Groups[g].MaxPoints = r ? r->PointLimit[g] : 0;
}

bool LevelUpCheck() {
  bool gained = false;
  while (CharInfo.Exp >= CharInfo.NextExp && CharInfo.Level < 99) {
    CharInfo.Exp = Fit(int64_t{CharInfo.Exp} - CharInfo.NextExp);
    ++CharInfo.Level;
    gained = true;
    const ChaRec* r = LevelRow(CharInfo.Level);
    const ChaRec zero;
    if (!r) r = &zero;
    CharInfo.MaxHP = Fit(int64_t{CharInfo.MaxHP} + r->HP);
    CharInfo.HP = CharInfo.MaxHP;
    CharInfo.MaxMP = Fit(int64_t{CharInfo.MaxMP} + r->MP);
    CharInfo.MP = CharInfo.MaxMP;
    CharInfo.NextExp = r->NextExp;
    CharInfo.AtkRate = Fit(int64_t{CharInfo.AtkRate} + r->AtkRate);
    CharInfo.DefRate = Fit(int64_t{CharInfo.DefRate} + r->DefRate);
    CharInfo.HitRate = Fit(int64_t{CharInfo.HitRate} + r->HitRate);
    Bag.SkillPoints = Fit(int64_t{Bag.SkillPoints} + r->SkillPts);
    SetPointLimits(CharInfo.Level);
    ApplyPoints(true);
  }
  return gained;
}

bool SpendPoints(int g, int32_t n) {
  if (g < 0 || g > 4 || CharPoints.HeroNumber == 0 || Bag.SkillPoints < n) return false;
  PointGroup& p = CharPoints.Groups[g];
  // A count or pool that would not fit its record is past every limit: refused.
  const int64_t d = int64_t{p.PointCount} + n, left = int64_t{Bag.SkillPoints} - n;
  if (!Fits(d) || !Fits(left) || d > p.MaxPoints || p.MaxAttr < Attribute(g) + d * p.PerPoint)
    return false;
  p.PointCount = static_cast<int32_t>(d);
  Bag.SkillPoints = static_cast<int32_t>(left);
  ApplyPoints(true);
  return true;
}

bool GivePoints(int g, int32_t n) {
  if (g < 5 || g > 9 || CharPoints.HeroNumber == 0) return false;
  PointGroup& p = CharPoints.Groups[g];
  const int64_t d = int64_t{p.PointCount} + n;
  if (!Fits(d) || p.MaxAttr < Attribute(g - 5) + d * p.PerPoint) return false;
  p.PointCount = static_cast<int32_t>(d);
  ApplyPoints(true);
  return true;
}

void ApplyPoints(bool remove) {
  for (int k = 0; k < 5; ++k) {
    if (remove) Attribute(k) = Fit(int64_t{Attribute(k)} - CharPoints.Bonus[k]);
    const PointGroup &a = CharPoints.Groups[k], &b = CharPoints.Groups[k + 5];
    CharPoints.Bonus[k] = Fit(int64_t{Fit(int64_t{a.PointCount} * a.PerPoint)} +
                              Fit(int64_t{b.PointCount} * b.PerPoint));
    Attribute(k) = Fit(int64_t{Attribute(k)} + CharPoints.Bonus[k]);
  }
  for (int k = 0; k < 5; ++k) {
    const int32_t cap = CharPoints.Groups[k].MaxAttr;
    if (Attribute(k) <= cap) continue;
    Attribute(k) = cap;
    if (k == 0 && CharInfo.HP > cap) CharInfo.HP = cap;
    if (k == 1 && CharInfo.MP > cap) CharInfo.MP = cap;
  }
}

int32_t ValueForLevel(int id, int32_t level) {
  if (id < 0 || id >= kSkillIdCount || Data.ChaSkills[id].empty()) return 0;
  const auto& t = Data.ChaSkills[id];
  for (size_t i = 0; i < t.size(); ++i)
    if (level < t[i].FromLevel)
      return t[i == 0 ? 0 : i - 1].RowValue;  // below the first row: the first
  return t.back().RowValue;
}

int32_t LevelForValue(int id, int32_t value) {
  if (id < 0 || id >= kSkillIdCount || Data.ChaSkills[id].empty()) return 0;
  const auto& t = Data.ChaSkills[id];
  for (size_t i = 0; i < t.size(); ++i)
    if (value < t[i].RowValue) return t[i == 0 ? 0 : i - 1].FromLevel;
  return t.back().FromLevel;
}

int FindSkill(int id) {
  for (int i = 0; i < kSkillCount; ++i)
    if (SkillList[i].SkillId == id) return i;
  return -1;
}

bool SetSkillValue(int id, int32_t v) {
  const int i = FindSkill(id);
  if (i < 0) return false;
  SkillList[i].SkillValue = v;
  SkillList[i].SkillLevel = LevelForValue(id, v);
  return true;
}

int32_t GetSkillLevel(int id) {
  const int i = FindSkill(id);
  return i < 0 ? 0 : SkillList[i].SkillLevel;
}

void RefreshWeaponSkill() {
  const int b = Bag.WeaponStyle == 1 ? 2 : Bag.WeaponStyle == 2 ? 3 : 0;
  const int first = CharPoints.HeroNumber == 2 ? 24 : 1,
            last = CharPoints.HeroNumber == 2 ? 40 : 23;
  WeaponSkillLv = 0;
  for (int i = first; i <= last; ++i)
    if (SkillList[i].SkillKind == b) {
      WeaponSkillLv = LevelForValue(SkillList[i].SkillId, SkillList[i].SkillValue);
      return;
    }
}

void LearnByStyle(SkillRec& s) {
  const int k = s.SkillKind;
  if (k == 1) {
    s.Learned = 1;
  } else if (Bag.WeaponStyle == 0) {
    s.Learned = 1;
    if (k == 2) Bag.WeaponStyle = 1;
    if (k == 3) Bag.WeaponStyle = 2;
  } else if ((k == 2 && Bag.WeaponStyle == 1) || (k == 3 && Bag.WeaponStyle == 2)) {
    s.Learned = 1;
  }
}

void FollowSkillValue(int index) {
  if (index < 0 || index >= kSkillCount) return;
  const int32_t value = SkillList[index].SkillValue;
  // Both buttons follow when their keys hold the skill, whichever key the other button uses.
  auto holds = [index](int key) {
    return key >= 0 && key < 8 && Bag.SkillKeys[key].Content == index;
  };
  if (holds(Bag.RightSkillKey)) Bag.RightSkillValue = value;
  if (holds(Bag.LeftSkillKey)) Bag.LeftSkillValue = value;
}

void AddSkillLevel(int id, int32_t m) {
  const int i = FindSkill(id);
  if (i < 0) return;
  SkillRec& s = SkillList[i];
  s.SkillLevel = Fit(int64_t{s.SkillLevel} + m);
  if (s.SkillLevel == 0) s.SkillLevel = 1;
  LearnByStyle(s);
  s.SkillValue = ValueForLevel(id, s.SkillLevel);
  FollowSkillValue(i);
  RefreshWeaponSkill();
}

void LoadPoints(int hero_number, bool from_save) {
  CharPoints = {};
  CharPoints.HeroNumber = hero_number;
  const std::string points = from_save ? SaveName("CPSave", hero_number) : "Data\\CharPoint.dat";
  if (ReadExact(points, CharPoints.Groups, kPointBytes,
                from_save || hero_number != 2 ? 0 : kPointBytes, from_save))
    CheckGroups(points);
  ApplyPoints(true);
  for (auto& s : SkillList) s = {};
  if (from_save) {
    ReadExact(SaveName("SPSave", hero_number), SkillList, kSkillBytes, 0, true);
  } else if (ReadExact("Data\\SkillTable.dat", SkillList, kSkillBytes, 0, false)) {
    for (auto& s : SkillList) s.SkillLevel = LevelForValue(s.SkillId, s.SkillValue);
  }
  RefreshWeaponSkill();
}

std::vector<SaveFileImage> PointFileImages() {
  const int hero = HeroIndex + 1;
  auto bytes = [](const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    return std::vector<uint8_t>(b, b + n);
  };
  return {{SaveName("CPSave", hero), bytes(CharPoints.Groups, kPointBytes)},
          {SaveName("SPSave", hero), bytes(SkillList, kSkillBytes)},
          {SaveName("CharInfo", hero), bytes(&CharInfo, sizeof CharInfo)}};
}

bool SavePoints() {
  return WriteSaveSet(PointFileImages());
}
