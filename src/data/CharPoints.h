#pragma once
// The hero's numbers: the character record, the attribute points and the skill list, with the
// level-up rule, the point rules and the skill level tables. All three records are raw images
// of the files they are kept in, so they are plain little-endian i32 fields.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

static_assert(std::endian::native == std::endian::little, "the records are file images");

struct GameSession;

struct CharInfoRec {
  int32_t Level = 0, NextExp = 0, MaxHP = 0, MaxMP = 0, Extra1 = 0, Extra2 = 0, Extra3 = 0;
  int32_t AtkRate = 0, DefRate = 0, HitRate = 0, HP = 0, MP = 0, Exp = 0;
  int32_t Zero[12] = {};
};
static_assert(sizeof(CharInfoRec) == 100);

struct PointGroup {
  int32_t Reserved = 0, PerPoint = 0, PointCount = 0, MaxAttr = 0, MaxPoints = 0;
};
static_assert(sizeof(PointGroup) == 20);

struct CharPointsRec {
  int32_t HeroNumber = 0;
  PointGroup Groups[10];  // 0–4 spent on the skill panel, 5–9 given by scripts
  int32_t Bonus[5] = {};  // MaxHP, MaxMP, AtkRate, DefRate, HitRate
};

struct SkillRec {
  int32_t SkillId = 0, Kept1 = 0, SkillKind = 0;
  int32_t Kept2[10] = {};
  int32_t IconNo = 0, PanelX = 0, PanelY = 0, Learned = 0, SkillValue = 0, SkillLevel = 0;
  int32_t MaxLevel = 0;
  int32_t Unlock[3] = {};
  int32_t UseCount = 0;
  int32_t LevelCap[3] = {};
};
static_assert(sizeof(SkillRec) == 108);
constexpr int kSkillCount = 41;

void SetLevel(GameSession& game, int level);
void SetPointLimits(GameSession& game, int level);
bool LevelUpCheck(GameSession& game);
// HP and/or MP back to the maximum (the hero figure reads them from the record).
void RefillHero(GameSession& game, bool hp, bool mp);
bool SpendPoints(GameSession& game, int group, int32_t n);
// The hero's value a point group (5 life, 6 mana, 7 attack, 8 defence, 9 hit) raises.
int32_t GroupAttribute(GameSession& game, int group);
bool GivePoints(GameSession& game, int group, int32_t n);
void ApplyPoints(GameSession& game, bool remove);
int32_t ValueForLevel(int skill_id, int32_t level);
int32_t LevelForValue(int skill_id, int32_t value);
bool SetSkillValue(GameSession& game, int skill_id, int32_t value);
int FindSkill(GameSession& game, int skill_id);
int32_t GetSkillLevel(GameSession& game, int skill_id);
void RefreshWeaponSkill(GameSession& game);
void AddSkillLevel(GameSession& game, int skill_id, int32_t m);
// The style rule: a tree skill is learned; a style's skill is learned while no style is chosen
// (and then chooses its style), afterwards only when it belongs to the chosen style.
void LearnByStyle(GameSession& game, SkillRec& s);
// The button values of every hot key that holds skill `index` follow its value.
void FollowSkillValue(GameSession& game, int index);
// Hero number 1 or 2; from the hero's save files, or from the data files for a new game.
void LoadPoints(GameSession& game, int hero_number, bool from_save);
// Writes CPSave, SPSave and CharInfo of the current hero; false (with a message) on failure.
bool SavePoints(GameSession& game);

// The ten point groups of one hero as stored (200 bytes), and the skill list (4428 bytes).
constexpr size_t kPointBytes = 200;
constexpr size_t kSkillBytes = sizeof(SkillRec) * kSkillCount;

// Values read from data files and saves enter the hero's arithmetic only within these bounds,
// so a damaged byte can neither overflow a sum nor hand out thousands of points.
constexpr int32_t kValueLimit = 10'000'000;  // attributes, experience, gold
constexpr int32_t kPointLimit = 100'000;     // point counts and the worth of one point

// One field of a record just read from `file`. Outside [Low, High] it is cut to the bound
// (Clamp) or read as 0.
struct FieldCheck {
  std::string What;
  int32_t* Field;
  int32_t Low, High;
  bool Clamp;
};
// The one verdict on fields just read, shared by the game and `meridian-tool check`: repairs
// the fields outside their bounds and says which was the first of them ("" when none was).
std::string FieldsProblem(std::span<const FieldCheck> checks);
// The same with one line on stderr naming the file; true when every field was inside.
bool CheckFields(const std::string& file, std::span<const FieldCheck> checks);
// The verdict on one hero's stored point groups (kPointBytes, as CharPoint.dat and CPSave hold
// them): the game repairs what is outside as it reads; check fails the file.
std::string PointGroupsProblem(std::span<const uint8_t> bytes);

// A file of the save set with the bytes it is to hold.
struct SaveFileImage {
  std::string Name;
  std::vector<uint8_t> Bytes;
};
// CPSave, SPSave and CharInfo of the current hero as SavePoints writes them.
std::vector<SaveFileImage> PointFileImages(GameSession& game);
