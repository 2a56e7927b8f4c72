#include "data/CharPoints.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "data/PackBag.h"
#include "data/Tables.h"
#include "platform/GameFiles.h"

using namespace platform;

int HeroIndex = 0;
CharInfoRec CharInfo;
CharPointsRec CharPoints;
SkillRec SkillList[kSkillCount];
int32_t WeaponSkillLv = 0;

namespace {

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
    std::fprintf(stderr, "data: %s holds %zu bytes, not %zu; not read\n", name.c_str(),
                 bytes ? bytes->size() : 0, exact ? size : offset + size);
    return false;
  }
  std::memcpy(out, bytes->data() + offset, size);
  return true;
}

}  // namespace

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
    CharInfo.Exp -= CharInfo.NextExp;
    ++CharInfo.Level;
    gained = true;
    const ChaRec* r = LevelRow(CharInfo.Level);
    const ChaRec zero;
    if (!r) r = &zero;
    CharInfo.MaxHP += r->HP;
    CharInfo.HP = CharInfo.MaxHP;
    CharInfo.MaxMP += r->MP;
    CharInfo.MP = CharInfo.MaxMP;
    CharInfo.NextExp = r->NextExp;
    CharInfo.AtkRate += r->AtkRate;
    CharInfo.DefRate += r->DefRate;
    CharInfo.HitRate += r->HitRate;
    Bag.SkillPoints += r->SkillPts;
    SetPointLimits(CharInfo.Level);
    ApplyPoints(true);
  }
  return gained;
}

bool SpendPoints(int g, int32_t n) {
  if (g < 0 || g > 4 || CharPoints.HeroNumber == 0 || Bag.SkillPoints < n) return false;
  PointGroup& p = CharPoints.Groups[g];
  const int32_t d = p.PointCount + n;
  if (d > p.MaxPoints || p.MaxAttr < Attribute(g) + d * p.PerPoint) return false;
  p.PointCount = d;
  Bag.SkillPoints -= n;
  ApplyPoints(true);
  return true;
}

bool GivePoints(int g, int32_t n) {
  if (g < 5 || g > 9 || CharPoints.HeroNumber == 0) return false;
  PointGroup& p = CharPoints.Groups[g];
  if (p.MaxAttr < Attribute(g - 5) + (p.PointCount + n) * p.PerPoint) return false;
  p.PointCount += n;
  ApplyPoints(true);
  return true;
}

void ApplyPoints(bool remove) {
  for (int k = 0; k < 5; ++k) {
    if (remove) Attribute(k) -= CharPoints.Bonus[k];
    const PointGroup &a = CharPoints.Groups[k], &b = CharPoints.Groups[k + 5];
    CharPoints.Bonus[k] = a.PointCount * a.PerPoint + b.PointCount * b.PerPoint;
    Attribute(k) += CharPoints.Bonus[k];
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
  if (id < 0 || id >= 47 || Data.ChaSkills[id].empty()) return 0;
  const auto& t = Data.ChaSkills[id];
  for (size_t i = 0; i < t.size(); ++i)
    if (level < t[i].FromLevel)
      return t[i == 0 ? 0 : i - 1].RowValue;  // below the first row: the first
  return t.back().RowValue;
}

int32_t LevelForValue(int id, int32_t value) {
  if (id < 0 || id >= 47 || Data.ChaSkills[id].empty()) return 0;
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

void AddSkillLevel(int id, int32_t m) {
  const int i = FindSkill(id);
  if (i < 0) return;
  SkillRec& s = SkillList[i];
  s.SkillLevel += m;
  if (s.SkillLevel == 0) s.SkillLevel = 1;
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
  s.SkillValue = ValueForLevel(id, s.SkillLevel);
  const int right = Bag.RightSkillKey;
  if (right >= 0 && right < 8 && Bag.SkillKeys[right].Content == i) {
    Bag.RightSkillValue = s.SkillValue;
    if (Bag.LeftSkillKey == right) Bag.LeftSkillValue = s.SkillValue;
  }
  RefreshWeaponSkill();
}

void LoadPoints(int hero_number, bool from_save) {
  CharPoints = {};
  CharPoints.HeroNumber = hero_number;
  if (from_save)
    ReadExact(SaveName("CPSave", hero_number), CharPoints.Groups, kPointBytes, 0, true);
  else
    ReadExact("Data\\CharPoint.dat", CharPoints.Groups, kPointBytes,
              hero_number == 2 ? kPointBytes : 0, false);
  ApplyPoints(true);
  for (auto& s : SkillList) s = {};
  if (from_save) {
    ReadExact(SaveName("SPSave", hero_number), SkillList, kSkillBytes, 0, true);
  } else if (ReadExact("Data\\SkillTable.dat", SkillList, kSkillBytes, 0, false)) {
    for (auto& s : SkillList) s.SkillLevel = LevelForValue(s.SkillId, s.SkillValue);
  }
  RefreshWeaponSkill();
}

bool SavePoints() {
  if (!GameRoot) return false;
  const int hero = HeroIndex + 1;
  std::string error;
  auto bytes = [](const void* p, size_t n) {
    return std::span<const uint8_t>(static_cast<const uint8_t*>(p), n);
  };
  GameRoot->MakeDirs("Save", &error);
  const bool ok =
      GameRoot->WriteAll(SaveName("CPSave", hero), bytes(CharPoints.Groups, kPointBytes), &error) &&
      GameRoot->WriteAll(SaveName("SPSave", hero), bytes(SkillList, kSkillBytes), &error) &&
      GameRoot->WriteAll(SaveName("CharInfo", hero), bytes(&CharInfo, sizeof CharInfo), &error);
  if (!ok) std::fprintf(stderr, "data: the hero's points were not saved: %s\n", error.c_str());
  return ok;
}
