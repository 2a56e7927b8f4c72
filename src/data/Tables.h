#pragma once
// The game's numbers: fixed-record tables read from Data\ at start-up and whenever map mode
// starts. Each record type lists its fields (name, offset, number or text) once; the same list
// reads the files, lets tools dump them and lets the demo builder write them.
#include <cstddef>
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <vector>

// One field of a record: a little-endian i32, or a Big5 text of `size` bytes (NUL-terminated
// inside its field).
template <class T>
struct FieldDef {
  const char* name;
  uint32_t offset;
  int32_t& (*number)(T&) = nullptr;
  std::string& (*text)(T&) = nullptr;
  uint32_t size = 4;
};

struct NewGameRec {
  static constexpr uint32_t kSize = 96;
  std::string MapName;
  int32_t X = 0, Y = 0, RunSpeed = 0, WalkSpeed = 0;
  static const std::vector<FieldDef<NewGameRec>>& Fields();
};

struct ChaRec {
  static constexpr uint32_t kSize = 64;
  int32_t NextExp = 0, HP = 0, MP = 0, AtkRate = 0, DefRate = 0, HitRate = 0;
  int32_t Extra3 = 0, Extra1 = 0, Extra2 = 0, SkillPts = 0;
  int32_t PointLimit[5] = {};
  static const std::vector<FieldDef<ChaRec>>& Fields();
};

struct NameIdRec {
  static constexpr uint32_t kSize = 76;
  int32_t Id = 0;
  std::string Name;
  int32_t FreeType = 0, HomeX = 0, HomeY = 0, HomeW = 0, HomeH = 0, Radius = 0, R2 = 0;
  int32_t TStandMs = 0, TWalkMs = 0, TActionMs = 0, WalkSpeed = 0;
  static const std::vector<FieldDef<NameIdRec>>& Fields();
};

struct MonsterRec {
  static constexpr uint32_t kSize = 164;
  int32_t Id = 0;
  std::string Name;
  int32_t MinLevel = 0, MaxLevel = 0, KillExp = 0, BaseHP = 0, AtkPctM = 0, BehaveKind = 0;
  int32_t RegenMsM = 0, MeleeSkill = 0, FireSkill = 0, Speed = 0, TRunMsM = 0, SightRange = 0;
  int32_t GraudRange = 0, DeathSound = 0, DeadSection = 0, Respawn = 0;
  int32_t DropCode[3] = {};
  int32_t DropChance = 0, KillCounter = 0, BasePower = 0, AtkPower = 0;
  static const std::vector<FieldDef<MonsterRec>>& Fields();
};

struct MonsterLevelRec {
  static constexpr uint32_t kSize = 32;
  int32_t LvExp = 0, LvHP = 0, LvMP = 0, LvAtkPct = 0, LvDefPct = 0, LvHitPct = 0;
  int32_t LvBasePower = 0, LvAtkPower = 0;
  static const std::vector<FieldDef<MonsterLevelRec>>& Fields();
};

struct MonSkillRec {
  static constexpr uint32_t kSize = 104;
  int32_t Id = 0, MPCost = 0, MPDamage = 0, AtkPct = 0, Hit = 0, AttackMs = 0, Stagger = 0;
  int32_t Cooldown = 0, SoundNo = 0, SoundFrame = 0, Range = 0, HitRange = 0, AttackNo = 0;
  int32_t HitStart[3] = {}, HitEnd[3] = {};
  int32_t PoisonRate = 0, PoisonTime = 0, SparkKind = 0;
  static const std::vector<FieldDef<MonSkillRec>>& Fields();
};

struct FireSkillRec {
  static constexpr uint32_t kSize = 124;
  int32_t Id = 0, MPCost = 0, MPDamage = 0, AtkPct = 0, Hit = 0, AttackMs = 0, Stagger = 0;
  int32_t Cooldown = 0, SparkKind = 0, SoundNo = 0, SoundFrame = 0, ShotSound = 0;
  int32_t MinRange = 0, MaxRange = 0, PoisonRate = 0, PoisonTime = 0, ShotFrameMs = 0;
  int32_t AttackNo = 0, ShotAnm = 0, ShotSlow = 0, ShotLife = 0, HitStart = 0, HitEnd = 0;
  int32_t ShotCount = 0, FireKind = 0, BurnTime = 0;
  static const std::vector<FieldDef<FireSkillRec>>& Fields();
};

struct ItemRec {
  static constexpr uint32_t kSize = 300;
  int32_t TypeCode = 0, Level = 0, QuickSlot = 0;
  int32_t Shop[20] = {};
  int32_t BuyPrice = 0, SellPrice = 0, GoldValue = 0, Life = 0, Magic = 0;
  int32_t AtkBonus = 0, DefBonus = 0, HitBonus = 0, CurePoison = 0, NotRestored = 0;
  int32_t DropSound = 0, UseSound = 0, FallSound = 0, RefuseSound = 0;
  std::string Description;
  // Size kind: 1 = 1 × 1 cells, 2 = 2 × 2, 3 = 2 × 3, 4 = 1 × 2.
  int Kind() const { return TypeCode / 1000; }
  static const std::vector<FieldDef<ItemRec>>& Fields();
};

// An item's name: the first line of its description.
std::string ItemName(const ItemRec& rec);

// A map's area name, shown as the player enters it: the map and the message that names it, so
// that a modder renames an area in this table and a translator reaches the name through the
// message file's language packs.
struct AreaNameRec {
  static constexpr uint32_t kSize = 20;
  std::string MapName;
  int32_t Message = 0;
  static const std::vector<FieldDef<AreaNameRec>>& Fields();
};

// One row of a hero skill's level table: its row value, the lowest skill level it applies at,
// and the skill's numbers from offset 8 on.
struct ChaSkillRec {
  int32_t RowValue = 0, FromLevel = 0;
  std::vector<int32_t> Values;
};

// Hero skill numbers run 1 to 46 (0 and 24 to 29 name none); what each is, is the skill
// catalogue's (data/SkillCatalogue.h).
constexpr int kSkillIdCount = 47;

// Record sizes of the hero skill tables by skill number (1–23, 30–46; the skill catalogue's
// layouts); 0 for other numbers.
uint32_t ChaSkillRecordSize(int skill_id);

// Reads records of T from bytes: the count is bytes / size (a remainder is ignored), at most
// `capacity`.
template <class T>
std::vector<T> ParseTable(std::span<const uint8_t> bytes, size_t capacity);
template <class T>
T ParseRecord(const uint8_t* p);
// The one verdict on a table file's length, shared by the game and `meridian-tool check`: ""
// when it holds whole rows, else what is wrong (no rows at all, a last row cut short). The game
// reports it and reads the whole rows there are; check fails the file.
std::string TableLengthProblem(size_t size, size_t row_size);
// Writes records of T (texts converted by the caller, Big5 already), the bytes not described
// left zero.
template <class T>
std::vector<uint8_t> BuildTable(std::span<const T> rows);
std::vector<ChaSkillRec> ParseChaSkillTable(std::span<const uint8_t> bytes, uint32_t record_size);
std::vector<uint8_t> BuildChaSkillTable(std::span<const ChaSkillRec> rows, uint32_t record_size);

// Every table of the game, as InitData leaves them.
struct GameTables {
  std::vector<NewGameRec> NewGame;  // capacity 1
  std::vector<ChaRec> Cha[2];       // the two heroes, row = level − 1
  std::vector<NameIdRec> NameId;
  std::vector<MonsterRec> Monsters;  // as many rows as the file has (up to 512)
  // The monster table as the save game holds it: all 512 rows of 164 bytes, zero past the file.
  std::vector<uint8_t> MonsterBytes;
  std::vector<MonsterLevelRec> MonsterLevels;
  std::vector<MonSkillRec> MonSkills;
  std::vector<FireSkillRec> FireSkills;
  std::vector<ItemRec> Items;
  std::vector<ChaSkillRec> ChaSkills[kSkillIdCount];  // by skill number
  std::vector<AreaNameRec> Areas;                     // optional: a root without it names no area
  // The problem lines already given: the tables are read again at each new game and continue,
  // and a damaged file is told once a run.
  std::set<std::string> ProblemsSaid;
};
extern GameTables Data;

constexpr size_t kMonsterRows = 512;

struct GameSession;
// Reads every table (and opens the two message files); zeroes the hero record and sets level 1.
void InitData(GameSession& game);
// Index of the first item with that type code, −1 when none.
int FindItemIndex(int32_t type_code);
// The item at an index, null outside the table.
const ItemRec* ItemAt(int index);
// Display name of the first person with that id, null when none.
const char* FindNameId(int32_t id);
// The message naming a map's area (map names compared without regard to case), 0 for none.
int32_t AreaNameMessage(const std::string& map_name, const GameTables& tables = Data);
// Re-reads the monster table's parsed rows from MonsterBytes (after a save game is loaded).
void RefreshMonsters(GameTables& tables = Data);
// The hero's running or walking speed in pixels per ms: the new-game data's, 0.25 and 0.1 until
// it is read.
float HeroSpeed(bool run, const GameTables& tables = Data);
