/*
 * Loads the game's fixed-size data tables into the global Data and writes tables back out as
 * bytes. Each record type lists its fields once, with name, byte offset, size and either a number
 * or a text accessor, and ParseRecord, ParseTable and BuildTable walk that list generically. Hero
 * skill tables use a record size taken from the skill catalogue and keep their numbers as a plain
 * list of values. InitData reads every file through ReadData, which logs each problem once per run
 * and still returns whatever whole rows the file has. After loading, lookup helpers search the
 * parsed tables.
 */
#include "data/Tables.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <type_traits>
#include <utility>

#include "data/CharPoints.h"
#include "data/GameSession.h"
#include "data/Messages.h"
#include "data/SkillCatalogue.h"
#include "platform/Endian.h"
#include "platform/GameFiles.h"
#include "platform/Log.h"

using namespace platform;

// This single instance is also read by the skill catalogue through SkillRow.
GameTables Data;

// Declares a 4-byte numeric field. Its text accessor is null, and that null is how ParseRecord and
// BuildTable choose the numeric branch.
#define NUM(T, name, off, member)                                    \
  FieldDef<T> {                                                      \
    name, off, [](T& r) -> int32_t& { return r.member; }, nullptr, 4 \
  }
// Declares a fixed n-byte text field with a null number accessor. On reading it stops at the first
// NUL, and on writing it keeps at least one NUL.
#define TEXT(T, name, off, member, n)                                    \
  FieldDef<T> {                                                          \
    name, off, nullptr, [](T& r) -> std::string& { return r.member; }, n \
  }

// Each Fields list is a function-local static, built on the first call and shared by every later
// parse and build.
const std::vector<FieldDef<NewGameRec>>& NewGameRec::Fields() {
  using T = NewGameRec;
  // The 16-byte map name comes first, followed by four numbers that end at byte 32.
  static const std::vector<FieldDef<T>> f = {TEXT(T, "map", 0, MapName, 16), NUM(T, "x", 16, X),
                                             NUM(T, "y", 20, Y), NUM(T, "run_speed", 24, RunSpeed),
                                             NUM(T, "walk_speed", 28, WalkSpeed)};
  return f;
}

const std::vector<FieldDef<AreaNameRec>>& AreaNameRec::Fields() {
  using T = AreaNameRec;
  static const std::vector<FieldDef<T>> f = {TEXT(T, "map", 0, MapName, 16),
                                             NUM(T, "message", 16, Message)};
  return f;
}

const std::vector<FieldDef<ChaRec>>& ChaRec::Fields() {
  using T = ChaRec;
  // Offset 0 is not named, so it is never read, and BuildTable writes it as 0.
  static const std::vector<FieldDef<T>> f = {NUM(T, "next_exp", 4, NextExp),
                                             NUM(T, "hp", 8, HP),
                                             NUM(T, "mp", 12, MP),
                                             NUM(T, "atk_rate", 16, AtkRate),
                                             NUM(T, "def_rate", 20, DefRate),
                                             NUM(T, "hit_rate", 24, HitRate),
                                             NUM(T, "extra3", 28, Extra3),
                                             NUM(T, "extra1", 32, Extra1),
                                             NUM(T, "extra2", 36, Extra2),
                                             NUM(T, "skill_pts", 40, SkillPts),
                                             NUM(T, "limit_max_hp", 44, PointLimit[0]),
                                             NUM(T, "limit_max_mp", 48, PointLimit[1]),
                                             NUM(T, "limit_atk_rate", 52, PointLimit[2]),
                                             NUM(T, "limit_def_rate", 56, PointLimit[3]),
                                             NUM(T, "limit_hit_rate", 60, PointLimit[4])};
  return f;
}

const std::vector<FieldDef<NameIdRec>>& NameIdRec::Fields() {
  using T = NameIdRec;
  // Bytes 28 to 35 have no field, so they are dropped on reading and come out as zeros when the
  // table is rebuilt.
  static const std::vector<FieldDef<T>> f = {NUM(T, "id", 0, Id),
                                             TEXT(T, "name", 4, Name, 20),
                                             NUM(T, "free_type", 24, FreeType),
                                             NUM(T, "home_x", 36, HomeX),
                                             NUM(T, "home_y", 40, HomeY),
                                             NUM(T, "home_w", 44, HomeW),
                                             NUM(T, "home_h", 48, HomeH),
                                             NUM(T, "radius", 52, Radius),
                                             NUM(T, "r2", 56, R2),
                                             NUM(T, "tstand_ms", 60, TStandMs),
                                             NUM(T, "twalk_ms", 64, TWalkMs),
                                             NUM(T, "taction_ms", 68, TActionMs),
                                             NUM(T, "walk_speed", 72, WalkSpeed)};
  return f;
}

const std::vector<FieldDef<MonsterRec>>& MonsterRec::Fields() {
  using T = MonsterRec;
  // The name starts at byte 8 and offset 4 is not named, so those four bytes are not kept.
  static const std::vector<FieldDef<T>> f = {NUM(T, "id", 0, Id),
                                             TEXT(T, "name", 8, Name, 20),
                                             NUM(T, "min_level", 28, MinLevel),
                                             NUM(T, "max_level", 32, MaxLevel),
                                             NUM(T, "kill_exp", 36, KillExp),
                                             NUM(T, "base_hp", 40, BaseHP),
                                             NUM(T, "atk_pct_m", 44, AtkPctM),
                                             NUM(T, "behave_kind", 52, BehaveKind),
                                             NUM(T, "regen_ms_m", 60, RegenMsM),
                                             NUM(T, "melee_skill", 76, MeleeSkill),
                                             NUM(T, "fire_skill", 84, FireSkill),
                                             NUM(T, "speed", 100, Speed),
                                             NUM(T, "trun_ms_m", 104, TRunMsM),
                                             NUM(T, "sight_range", 112, SightRange),
                                             NUM(T, "graud_range", 116, GraudRange),
                                             NUM(T, "death_sound", 120, DeathSound),
                                             NUM(T, "dead_section", 124, DeadSection),
                                             NUM(T, "respawn", 128, Respawn),
                                             NUM(T, "drop_code1", 136, DropCode[0]),
                                             NUM(T, "drop_code2", 140, DropCode[1]),
                                             NUM(T, "drop_code3", 144, DropCode[2]),
                                             NUM(T, "drop_chance", 148, DropChance),
                                             NUM(T, "kill_counter", 152, KillCounter),
                                             NUM(T, "base_power", 156, BasePower),
                                             NUM(T, "atk_power", 160, AtkPower)};
  return f;
}

const std::vector<FieldDef<MonsterLevelRec>>& MonsterLevelRec::Fields() {
  using T = MonsterLevelRec;
  static const std::vector<FieldDef<T>> f = {NUM(T, "lv_exp", 0, LvExp),
                                             NUM(T, "lv_hp", 4, LvHP),
                                             NUM(T, "lv_mp", 8, LvMP),
                                             NUM(T, "lv_atk_pct", 12, LvAtkPct),
                                             NUM(T, "lv_def_pct", 16, LvDefPct),
                                             NUM(T, "lv_hit_pct", 20, LvHitPct),
                                             NUM(T, "lv_base_power", 24, LvBasePower),
                                             NUM(T, "lv_atk_power", 28, LvAtkPower)};
  return f;
}

const std::vector<FieldDef<MonSkillRec>>& MonSkillRec::Fields() {
  using T = MonSkillRec;
  // As with monsters, bytes 4 to 19 have no field and are not kept.
  static const std::vector<FieldDef<T>> f = {NUM(T, "id", 0, Id),
                                             NUM(T, "mp_cost", 20, MPCost),
                                             NUM(T, "mp_damage", 24, MPDamage),
                                             NUM(T, "atk_pct", 28, AtkPct),
                                             NUM(T, "hit", 32, Hit),
                                             NUM(T, "attack_ms", 36, AttackMs),
                                             NUM(T, "stagger", 40, Stagger),
                                             NUM(T, "cooldown", 44, Cooldown),
                                             NUM(T, "sound_no", 48, SoundNo),
                                             NUM(T, "sound_frame", 52, SoundFrame),
                                             NUM(T, "range", 56, Range),
                                             NUM(T, "hit_range", 60, HitRange),
                                             NUM(T, "attack_no", 64, AttackNo),
                                             NUM(T, "hit1_start", 68, HitStart[0]),
                                             NUM(T, "hit1_end", 72, HitEnd[0]),
                                             NUM(T, "hit2_start", 76, HitStart[1]),
                                             NUM(T, "hit2_end", 80, HitEnd[1]),
                                             NUM(T, "hit3_start", 84, HitStart[2]),
                                             NUM(T, "hit3_end", 88, HitEnd[2]),
                                             NUM(T, "poison_rate", 92, PoisonRate),
                                             NUM(T, "poison_time", 96, PoisonTime),
                                             NUM(T, "spark_kind", 100, SparkKind)};
  return f;
}

const std::vector<FieldDef<FireSkillRec>>& FireSkillRec::Fields() {
  using T = FireSkillRec;
  // Offset 116 is not named, so burn_time at 120 follows directly after fire_kind at 112.
  static const std::vector<FieldDef<T>> f = {NUM(T, "id", 0, Id),
                                             NUM(T, "mp_cost", 20, MPCost),
                                             NUM(T, "mp_damage", 24, MPDamage),
                                             NUM(T, "atk_pct", 28, AtkPct),
                                             NUM(T, "hit", 32, Hit),
                                             NUM(T, "attack_ms", 36, AttackMs),
                                             NUM(T, "stagger", 40, Stagger),
                                             NUM(T, "cooldown", 44, Cooldown),
                                             NUM(T, "spark_kind", 48, SparkKind),
                                             NUM(T, "sound_no", 52, SoundNo),
                                             NUM(T, "sound_frame", 56, SoundFrame),
                                             NUM(T, "shot_sound", 60, ShotSound),
                                             NUM(T, "min_range", 64, MinRange),
                                             NUM(T, "max_range", 68, MaxRange),
                                             NUM(T, "poison_rate", 72, PoisonRate),
                                             NUM(T, "poison_time", 76, PoisonTime),
                                             NUM(T, "shot_frame_ms", 80, ShotFrameMs),
                                             NUM(T, "attack_no", 84, AttackNo),
                                             NUM(T, "shot_anm", 88, ShotAnm),
                                             NUM(T, "shot_slow", 92, ShotSlow),
                                             NUM(T, "shot_life", 96, ShotLife),
                                             NUM(T, "hit_start", 100, HitStart),
                                             NUM(T, "hit_end", 104, HitEnd),
                                             NUM(T, "shot_count", 108, ShotCount),
                                             NUM(T, "fire_kind", 112, FireKind),
                                             NUM(T, "burn_time", 120, BurnTime)};
  return f;
}

// An array member of numbers stored one after another from `offset`, described once: its
// elements become the fields name1 … nameN, so tools and the demo's text tables still see each
// by its own name.
template <auto Member, class T, size_t... I>
void AddNumbers(std::vector<FieldDef<T>>& fields, const char* name, uint32_t offset,
                std::index_sequence<I...>) {
  // The names live in a static, one array per instantiation, so the strings handed to each field
  // outlive this call. Element 0 of shop becomes shop1 at offset 28, and element 1 becomes shop2
  // at offset 32.
  static const std::array<std::string, sizeof...(I)> names = {
      (std::string(name) + std::to_string(I + 1))...};
  (fields.push_back({names[I].c_str(), static_cast<uint32_t>(offset + 4 * I),
                     [](T& r) -> int32_t& { return (r.*Member)[I]; }, nullptr, 4}),
   ...);
}
// The number of fields comes from the array member's extent, so resizing the member renames and
// re-offsets the fields without editing this call.
#define NUMS(T, name, off, member, fields)  \
  AddNumbers<&T::member>(fields, name, off, \
                         std::make_index_sequence<std::extent_v<decltype(T::member)>>())

const std::vector<FieldDef<ItemRec>>& ItemRec::Fields() {
  using T = ItemRec;
  // An immediately invoked lambda builds the list, because NUMS adds its fields through statements
  // rather than as list elements.
  static const std::vector<FieldDef<T>> f = [] {
    std::vector<FieldDef<T>> v = {NUM(T, "type_code", 0, TypeCode), NUM(T, "level", 20, Level),
                                  NUM(T, "quick_slot", 24, QuickSlot)};
    NUMS(T, "shop", 28, Shop, v);
    // These are appended after the shop entries so the list stays in offset order; the 128-byte
    // description ends at byte 300.
    for (const auto& x :
         {NUM(T, "buy_price", 108, BuyPrice), NUM(T, "sell_price", 112, SellPrice),
          NUM(T, "gold", 116, GoldValue), NUM(T, "life", 120, Life), NUM(T, "magic", 124, Magic),
          NUM(T, "atk_bonus", 128, AtkBonus), NUM(T, "def_bonus", 132, DefBonus),
          NUM(T, "hit_bonus", 136, HitBonus), NUM(T, "cure_poison", 144, CurePoison),
          NUM(T, "not_restored", 148, NotRestored), NUM(T, "drop_sound", 152, DropSound),
          NUM(T, "use_sound", 156, UseSound), NUM(T, "fall_sound", 160, FallSound),
          NUM(T, "refuse_sound", 168, RefuseSound), TEXT(T, "description", 172, Description, 128)})
      v.push_back(x);
    return v;
  }();
  return f;
}

// Returns 0 for any skill number with no table, because LayoutRecordSize gives 0 for kNone.
uint32_t ChaSkillRecordSize(int id) {
  return LayoutRecordSize(SkillInfoOf(id).Layout);
}

template <class T>
T ParseRecord(const uint8_t* p) {
  T r;
  // A number reads 4 bytes at its offset. Text reads at most f.size bytes and stops at the first
  // NUL, so a field with no NUL takes all f.size bytes.
  for (const auto& f : T::Fields()) {
    if (f.number)
      f.number(r) = LoadI32(p + f.offset);
    else
      f.text(r) = std::string(reinterpret_cast<const char*>(p + f.offset),
                              strnlen(reinterpret_cast<const char*>(p + f.offset), f.size));
  }
  return r;
}

template <class T>
std::vector<T> ParseTable(std::span<const uint8_t> bytes, size_t capacity) {
  std::vector<T> out;
  // Only whole rows are read, up to capacity: 250 bytes of 100-byte rows give 2 rows, and the last
  // 50 bytes are dropped.
  const size_t n = std::min(bytes.size() / T::kSize, capacity);
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) out.push_back(ParseRecord<T>(bytes.data() + i * T::kSize));
  return out;
}

template <class T>
std::vector<uint8_t> BuildTable(std::span<const T> rows) {
  // The buffer is zero-filled, so unnamed gaps and text padding are written as zeros.
  std::vector<uint8_t> out(rows.size() * T::kSize, 0);
  for (size_t i = 0; i < rows.size(); ++i) {
    // The row is copied because the field accessors take a non-const reference.
    T r = rows[i];
    uint8_t* p = out.data() + i * T::kSize;
    for (const auto& f : T::Fields()) {
      if (f.number) {
        StoreU32(p + f.offset, static_cast<uint32_t>(f.number(r)));
      } else {
        const std::string& s = f.text(r);
        // Writes at most size - 1 bytes, so a 16-byte map name keeps 15 characters plus the NUL
        // left by the zero fill.
        std::memcpy(p + f.offset, s.data(), std::min<size_t>(s.size(), f.size - 1));
      }
    }
  }
  return out;
}

// The templates are defined only in this file, so each record type other files use must be
// instantiated here explicitly.
#define INSTANTIATE(T)                                                     \
  template T ParseRecord<T>(const uint8_t*);                               \
  template std::vector<T> ParseTable<T>(std::span<const uint8_t>, size_t); \
  template std::vector<uint8_t> BuildTable<T>(std::span<const T>);
INSTANTIATE(NewGameRec)
INSTANTIATE(ChaRec)
INSTANTIATE(NameIdRec)
INSTANTIATE(MonsterRec)
INSTANTIATE(MonsterLevelRec)
INSTANTIATE(MonSkillRec)
INSTANTIATE(FireSkillRec)
INSTANTIATE(ItemRec)
INSTANTIATE(AreaNameRec)

std::vector<ChaSkillRec> ParseChaSkillTable(std::span<const uint8_t> bytes, uint32_t size) {
  std::vector<ChaSkillRec> out;
  // A size below 8 cannot hold the two leading numbers, so the result is an empty table.
  if (size < 8) return out;
  // Keeps at most 13 whole rows and drops a partial last row.
  const size_t n = std::min<size_t>(bytes.size() / size, 13);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* p = bytes.data() + i * size;
    ChaSkillRec r;
    r.RowValue = LoadI32(p);
    r.FromLevel = LoadI32(p + 4);
    // Takes the values in 4-byte steps from offset 8: an 84-byte strike record gives 19 values.
    for (uint32_t o = 8; o + 4 <= size; o += 4) r.Values.push_back(LoadI32(p + o));
    out.push_back(std::move(r));
  }
  return out;
}

std::vector<uint8_t> BuildChaSkillTable(std::span<const ChaSkillRec> rows, uint32_t size) {
  std::vector<uint8_t> out(rows.size() * size, 0);
  for (size_t i = 0; i < rows.size(); ++i) {
    uint8_t* p = out.data() + i * size;
    StoreU32(p, static_cast<uint32_t>(rows[i].RowValue));
    StoreU32(p + 4, static_cast<uint32_t>(rows[i].FromLevel));
    // Values that do not fit the record size are dropped, and missing values stay 0 from the zero
    // fill.
    for (size_t k = 0; k < rows[i].Values.size() && 8 + 4 * k + 4 <= size; ++k)
      StoreU32(p + 8 + 4 * k, static_cast<uint32_t>(rows[i].Values[k]));
  }
  return out;
}

std::string TableLengthProblem(size_t size, size_t row_size) {
  if (size == 0) return "holds no rows";
  // An empty string means there is no problem; a row size of 0 is also never reported.
  if (row_size == 0 || size % row_size == 0) return {};
  // For example, 250 bytes with 84-byte rows give 250 % 84, so the message says the last 82 bytes
  // are a row cut short.
  return "holds " + std::to_string(size) + " bytes, not whole rows of " + std::to_string(row_size) +
         ": the last " + std::to_string(size % row_size) + " bytes are a row cut short";
}

namespace {
// Whether a table must be there: the hero skill tables exist only for the skills a game has.
enum class TableNeed { kRequired, kOptional };

// One problem line, given once a run.
void SayOnce(const std::string& line) {
  // insert(...).second is true only the first time a line is seen, so a repeated problem is logged
  // once per run.
  if (Data.ProblemsSaid.insert(line).second) LogProblem("%s", line.c_str());
}

// A table's bytes, with one line naming the file and what is wrong when it is missing, cannot be
// read, is empty or ends in a partial row: the game then goes on with the whole rows there are
// (none when missing), as it always has, but a modder learns why the monsters have no HP.
std::vector<uint8_t> ReadData(const std::string& name, size_t row_size,
                              TableNeed need = TableNeed::kRequired) {
  // With no game root set, every table comes back empty and nothing is logged.
  if (!GameRoot) return {};
  if (!GameRoot->Exists(name)) {
    // A missing optional table, such as an unused skill's file, returns empty without a log line.
    if (need == TableNeed::kRequired)
      SayOnce("data: " + name + " is missing; its table is empty\n");
    return {};
  }
  std::string error;
  auto bytes = GameRoot->ReadAll(name, &error);
  if (!bytes) {
    SayOnce("data: " + error + "; its table is empty\n");
    return {};
  }
  const std::string problem = TableLengthProblem(bytes->size(), row_size);
  // The bytes are still returned after a length problem; ParseTable then drops the partial row.
  if (!problem.empty()) SayOnce("data: " + name + " " + problem + "\n");
  return std::move(*bytes);
}
}  // namespace

void RefreshMonsters(GameTables& tables) {
  // Reparses every one of the kMonsterRows rows from MonsterBytes, including zero-filled ones, so
  // Monsters can end up longer than the file's own rows. This needs MonsterBytes to hold
  // kMonsterRows full rows, which InitData ensures.
  tables.Monsters.clear();
  for (size_t i = 0; i < kMonsterRows; ++i) {
    MonsterRec r = ParseRecord<MonsterRec>(tables.MonsterBytes.data() + i * MonsterRec::kSize);
    tables.Monsters.push_back(std::move(r));
  }
}

float HeroSpeed(bool run, const GameTables& tables) {
  // Table speeds are multiplied by 0.001: a RunSpeed of 250 gives 0.25, the same as the built-in
  // run speed.
  constexpr float kRunSpeed = 0.25f, kWalkSpeed = 0.1f, kPerMs = 0.001f;
  // Without a NewGame row, the built-in constants are used.
  if (tables.NewGame.empty()) return run ? kRunSpeed : kWalkSpeed;
  const NewGameRec& n = tables.NewGame[0];
  return static_cast<float>(run ? n.RunSpeed : n.WalkSpeed) * kPerMs;
}

void InitData(GameSession& game) {
  // Only the first row of the new-game table is kept.
  Data.NewGame = ParseTable<NewGameRec>(ReadData("Data\\NewGameData.dat", NewGameRec::kSize), 1);
  Data.Cha[0] = ParseTable<ChaRec>(ReadData("Data\\Cha001.Dat", ChaRec::kSize), 128);
  Data.Cha[1] = ParseTable<ChaRec>(ReadData("Data\\Cha002.Dat", ChaRec::kSize), 128);
  Data.NameId = ParseTable<NameIdRec>(ReadData("Data\\NAME_ID.dat", NameIdRec::kSize), 261);
  {
    // The save game holds all 512 rows whatever the file filled.
    const auto bytes = ReadData("Data\\Monster.Dat", MonsterRec::kSize);
    // Copies only whole rows and zero-fills the rest up to kMonsterRows, while Monsters here holds
    // only the rows the file really has.
    const size_t rows = std::min(bytes.size() / MonsterRec::kSize, kMonsterRows);
    Data.MonsterBytes.assign(kMonsterRows * MonsterRec::kSize, 0);
    if (rows) std::memcpy(Data.MonsterBytes.data(), bytes.data(), rows * MonsterRec::kSize);
    Data.Monsters = ParseTable<MonsterRec>(bytes, kMonsterRows);
  }
  Data.MonsterLevels =
      ParseTable<MonsterLevelRec>(ReadData("Data\\MonsterLevel.dat", MonsterLevelRec::kSize), 128);
  Data.MonSkills =
      ParseTable<MonSkillRec>(ReadData("Data\\MonSkill02.dat", MonSkillRec::kSize), 512);
  Data.FireSkills =
      ParseTable<FireSkillRec>(ReadData("Data\\MonSkillFire.dat", FireSkillRec::kSize), 256);
  Data.Items = ParseTable<ItemRec>(ReadData("Data\\Item.Dat", ItemRec::kSize), 200);
  Data.Areas = ParseTable<AreaNameRec>(
      ReadData("Data\\AreaName.dat", AreaNameRec::kSize, TableNeed::kOptional), 256);
  game.Texts.Open();
  for (int id = 0; id < kSkillIdCount; ++id) {
    // A size of 0 means the skill has no layout, so no file is read and its table stays empty.
    const uint32_t size = ChaSkillRecordSize(id);
    char name[40];
    // The number is padded to two digits: skill 5 reads Data\ChaSkillID05.dat.
    std::snprintf(name, sizeof name, "Data\\ChaSkillID%02d.dat", id);
    Data.ChaSkills[id] = size ? ParseChaSkillTable(ReadData(name, size, TableNeed::kOptional), size)
                              : std::vector<ChaSkillRec>{};
  }
  // The hero is reset and put at level 1 only after every table above has been loaded.
  game.Hero = {};
  SetLevel(game, 1);
}

int32_t AreaNameMessage(const std::string& map_name, const GameTables& tables) {
  for (const AreaNameRec& r : tables.Areas)
    if (platform::FoldCase(r.MapName) == platform::FoldCase(map_name)) return r.Message;
  return 0;
}

// Linear search; the first item with that code wins, and -1 means none was found.
int FindItemIndex(int32_t type_code) {
  for (size_t i = 0; i < Data.Items.size(); ++i)
    if (Data.Items[i].TypeCode == type_code) return static_cast<int>(i);
  return -1;
}

// Any index outside Items gives null.
const ItemRec* ItemAt(int index) {
  return index >= 0 && static_cast<size_t>(index) < Data.Items.size()
             ? &Data.Items[static_cast<size_t>(index)]
             : nullptr;
}

// The pointer refers to the string inside Data.NameId and stays usable only as long as that table
// is not changed.
const char* FindNameId(int32_t id) {
  for (const auto& r : Data.NameId)
    if (r.Id == id) return r.Name.c_str();
  return nullptr;
}

std::string ItemName(const ItemRec& rec) {
  // The name is the description up to its first CR or LF; the whole text if there is none, or an
  // empty name if the text starts with a line break.
  return rec.Description.substr(0, rec.Description.find_first_of("\r\n"));
}
