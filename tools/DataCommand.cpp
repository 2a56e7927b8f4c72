// save info | msg get | msg list | table dump: the game's saves, texts and tables for people.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <span>
#include <sstream>

#include "data/CharPoints.h"
#include "data/Messages.h"
#include "data/PackBag.h"
#include "data/SaveGame.h"
#include "data/Tables.h"
#include "platform/Big5.h"
#include "platform/Endian.h"
#include "platform/GameFiles.h"
#include "platform/JsonWrite.h"
#include "tools/Commands.h"

namespace fs = std::filesystem;

namespace tools {
namespace {

// Printed to stdout for --help, or to stderr for any call it does not match.
const char kHelp[] =
    "usage: meridian-tool save info FILE.SAV\n"
    "       meridian-tool msg get FILE NUMBER\n"
    "       meridian-tool msg list FILE\n"
    "       meridian-tool table dump NAME [--root DIR]\n"
    "save info prints a save game as JSON: places, the character record, gold, item cells,\n"
    "quests, quick slots, skill keys, and the story counters and boxes that are not zero.\n"
    "msg reads a message file pair (FILE.idx and FILE.dat; FILE may name either) and prints\n"
    "texts as UTF-8. table dump prints a table of Data\\ as JSON rows with its field names:\n"
    "NewGameData, Cha001, Cha002, NAME_ID, Monster, MonsterLevel, MonSkill02, MonSkillFire,\n"
    "Item, AreaName, ChaSkillID01 to ChaSkillID46, CharPoint, SkillTable.\n";

// Turns a Big5 string into a quoted JSON string.
std::string Json(const std::string& big5) {
  return platform::JsonQuoteBig5(big5);
}

template <class T>
int Dump(const std::vector<uint8_t>& bytes) {
  // Only whole rows are printed: 1000 bytes of 164-byte rows give 6 rows, and the last 16 bytes
  // are left out.
  const size_t n = bytes.size() / T::kSize;
  std::printf("[\n");
  for (size_t i = 0; i < n; ++i) {
    T r = ParseRecord<T>(bytes.data() + i * T::kSize);
    std::printf("  {\"row\": %zu", i);
    // A field with a number accessor prints as an integer; any other field prints as quoted text.
    for (const auto& f : T::Fields()) {
      if (f.number)
        std::printf(", \"%s\": %d", f.name, f.number(r));
      else
        std::printf(", \"%s\": %s", f.name, Json(f.text(r)).c_str());
    }
    // A comma follows every row but the last, so the array stays valid JSON.
    std::printf("}%s\n", i + 1 < n ? "," : "");
  }
  std::printf("]\n");
  return kDone;
}

// The tables of rows the game reads by these names, with the size of one row.
struct TableEntry {
  // Lower-case name, compared with the folded name given to table dump.
  const char* key;
  // File name as the game stores it; DescribeTable folds it before comparing.
  const char* file;
  int (*dump)(const std::vector<uint8_t>&);
  // Row length that DescribeTable checks the file size against.
  uint32_t row_size;
};
const TableEntry kTables[] = {
    {"newgamedata", "NewGameData.dat", Dump<NewGameRec>, NewGameRec::kSize},
    {"cha001", "Cha001.Dat", Dump<ChaRec>, ChaRec::kSize},
    {"cha002", "Cha002.Dat", Dump<ChaRec>, ChaRec::kSize},
    {"name_id", "NAME_ID.dat", Dump<NameIdRec>, NameIdRec::kSize},
    {"monster", "Monster.Dat", Dump<MonsterRec>, MonsterRec::kSize},
    {"monsterlevel", "MonsterLevel.dat", Dump<MonsterLevelRec>, MonsterLevelRec::kSize},
    {"monskill02", "MonSkill02.dat", Dump<MonSkillRec>, MonSkillRec::kSize},
    {"monskillfire", "MonSkillFire.dat", Dump<FireSkillRec>, FireSkillRec::kSize},
    {"item", "Item.Dat", Dump<ItemRec>, ItemRec::kSize},
    {"areaname", "AreaName.dat", Dump<AreaNameRec>, AreaNameRec::kSize}};

int TableDump(const std::string& name, const fs::path& root) {
  platform::GameFiles files(root);
  const std::string lower = platform::FoldCase(name);
  auto read = [&](const std::string& file) -> std::optional<std::vector<uint8_t>> {
    std::string error;
    auto b = files.ReadAll("Data\\" + file, &error);
    // The failure is reported here, so callers only return kBadInput. An empty error is reported
    // as "not found".
    if (!b) Fail(kBadInput, "Data\\" + file + ": " + (error.empty() ? "not found" : error));
    return b;
  };
  for (const auto& t : kTables)
    if (lower == t.key) {
      auto b = read(t.file);
      return b ? t.dump(*b) : kBadInput;
    }
  // rfind at position 0 tests for the prefix. The digits are cut from the name as given, after its
  // 10 letters.
  if (lower.rfind("chaskillid", 0) == 0) {
    int id = 0;
    const std::string digits = name.substr(10);
    auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    // The whole rest must be digits naming a skill that has a record size. "ChaSkillID7" reads id
    // 7 and opens ChaSkillID07.dat, while "ChaSkillID7a" is refused.
    if (ec != std::errc() || p != digits.data() + digits.size() || !ChaSkillRecordSize(id))
      return Fail(kBadUsage, "no skill table \"" + name + "\"");
    char file[32];
    std::snprintf(file, sizeof file, "ChaSkillID%02d.dat", id);
    auto b = read(file);
    if (!b) return kBadInput;
    const auto rows = ParseChaSkillTable(*b, ChaSkillRecordSize(id));
    std::printf("[\n");
    for (size_t i = 0; i < rows.size(); ++i) {
      std::printf("  {\"row\": %zu, \"row_value\": %d, \"from_level\": %d, \"values\": [", i,
                  rows[i].RowValue, rows[i].FromLevel);
      for (size_t k = 0; k < rows[i].Values.size(); ++k)
        std::printf("%s%d", k ? ", " : "", rows[i].Values[k]);
      std::printf("]}%s\n", i + 1 < rows.size() ? "," : "");
    }
    std::printf("]\n");
    return kDone;
  }
  if (lower == "charpoint") {
    auto b = read("CharPoint.dat");
    if (!b) return kBadInput;
    std::printf("[\n");
    // Groups of sizeof(PointGroup) bytes, ten to a hero: group index 13 prints as hero 2, group 3.
    // Only the four values at offsets 4 to 16 are printed.
    const size_t groups = b->size() / sizeof(PointGroup);
    for (size_t i = 0; i < groups; ++i) {
      const uint8_t* g = b->data() + i * sizeof(PointGroup);
      std::printf(
          "  {\"hero\": %zu, \"group\": %zu, \"per_point\": %d, \"point_count\": %d, "
          "\"max_attr\": %d, \"max_points\": %d}%s\n",
          i / 10 + 1, i % 10, platform::LoadI32(g + 4), platform::LoadI32(g + 8),
          platform::LoadI32(g + 12), platform::LoadI32(g + 16), i + 1 < groups ? "," : "");
    }
    std::printf("]\n");
    return kDone;
  }
  if (lower == "skilltable") {
    auto b = read("SkillTable.dat");
    if (!b) return kBadInput;
    const size_t n = b->size() / sizeof(SkillRec);
    std::printf("[\n");
    for (size_t i = 0; i < n; ++i) {
      SkillRec s;
      // Each whole record is copied into a SkillRec exactly as its bytes lie.
      std::memcpy(&s, b->data() + i * sizeof(SkillRec), sizeof s);
      std::printf(
          "  {\"record\": %zu, \"skill_id\": %d, \"kind\": %d, \"icon\": %d, \"panel_x\": %d, "
          "\"panel_y\": %d, \"learned\": %d, \"value\": %d, \"max_level\": %d, \"unlock\": [%d, "
          "%d, "
          "%d], \"use_count\": %d, \"cap\": [%d, %d, %d]}%s\n",
          i, s.SkillId, s.SkillKind, s.IconNo, s.PanelX, s.PanelY, s.Learned, s.SkillValue,
          s.MaxLevel, s.Unlock[0], s.Unlock[1], s.Unlock[2], s.UseCount, s.LevelCap[0],
          s.LevelCap[1], s.LevelCap[2], i + 1 < n ? "," : "");
    }
    std::printf("]\n");
    return kDone;
  }
  return Fail(kBadUsage, "no table \"" + name + "\" (see meridian-tool table --help)");
}

int SaveInfo(const std::string& path) {
  std::string error;
  auto b = platform::ReadFileBytes(path, &error);
  if (!b) return Fail(kBadInput, error);
  // Only a file of exactly kSaveSize bytes goes on to the fixed offsets below.
  if (b->size() != kSaveSize)
    return Fail(kBadInput, path + ": holds " + std::to_string(b->size()) + " bytes, not the " +
                               std::to_string(kSaveSize) + " of a save game");
  const uint8_t* p = b->data();
  // A place record: hero index at 0, a 16-byte map name at 4, x at 20 and y at 24. The 17th byte
  // of name stays zero, so a name filling all 16 bytes still ends.
  auto place = [&](const uint8_t* r) {
    char name[17] = {};
    std::memcpy(name, r + 4, 16);
    std::ostringstream o;
    o << "{\"hero_index\": " << platform::LoadI32(r) << ", \"map\": " << Json(name)
      << ", \"x\": " << platform::LoadI32(r + 20) << ", \"y\": " << platform::LoadI32(r + 24)
      << "}";
    return o.str();
  };
  CharInfoRec ci;
  std::memcpy(&ci, p + 56, sizeof ci);
  PackBagRec bag;
  std::memcpy(&bag, p + 156, sizeof bag);
  // The town place is at offset 0 and the return place at 28, right after the first.
  std::printf("{\n  \"town\": %s,\n  \"return\": %s,\n", place(p).c_str(), place(p + 28).c_str());
  std::printf(
      "  \"char_info\": {\"level\": %d, \"next_exp\": %d, \"max_hp\": %d, \"max_mp\": %d, "
      "\"extra1\": %d, \"extra2\": %d, \"extra3\": %d, \"atk_rate\": %d, \"def_rate\": %d, "
      "\"hit_rate\": %d, \"hp\": %d, \"mp\": %d, \"exp\": %d},\n",
      ci.Level, ci.NextExp, ci.MaxHP, ci.MaxMP, ci.Extra1, ci.Extra2, ci.Extra3, ci.AtkRate,
      ci.DefRate, ci.HitRate, ci.HP, ci.MP, ci.Exp);
  std::printf("  \"gold\": %d,\n  \"skill_points\": %d,\n  \"weapon_style\": %d,\n", bag.Gold,
              bag.SkillPoints, bag.WeaponStyle);
  std::printf("  \"cells\": {");
  bool first = true;
  for (int i = 0; i < kBagCells; ++i)
    if (bag.Cells[i] >= 0) {
      std::printf("%s\"%d\": %d", first ? "" : ", ", i, bag.Cells[i]);
      first = false;
    }
  std::printf("},\n  \"quests\": [");
  // The count is held to 0..128, so a damaged count prints no quests, or at most 128 entries.
  const int quests = std::clamp(bag.QuestCount, 0, 128);
  for (int i = 0; i < quests; ++i) std::printf("%s%d", i ? ", " : "", bag.QuestLog[i]);
  auto slots = [&](const SlotKey* k, int n) {
    std::string s = "[";
    for (int i = 0; i < n; ++i) {
      // Labels are 12 bytes. The extra zero byte, and 0xFF bytes turned to zero, make a label end
      // at its first 0 or 0xFF byte.
      char label[13] = {};
      std::memcpy(label, k[i].Label, 12);
      for (char& c : label)
        if (static_cast<unsigned char>(c) == 0xFF) c = 0;
      s += (i ? ", " : "") + std::string("{\"content\": ") + std::to_string(k[i].Content) +
           ", \"key\": " + std::to_string(k[i].KeyCode) + ", \"label\": " + Json(label) + "}";
    }
    return s + "]";
  };
  std::printf("],\n  \"quick_slots\": %s,\n  \"quick_selected\": %d,\n",
              slots(bag.QuickSlots, 4).c_str(), bag.QuickSelected);
  std::printf("  \"skill_keys\": %s,\n  \"right_skill\": [%d, %d],\n  \"left_skill\": [%d, %d],\n",
              slots(bag.SkillKeys, 8).c_str(), bag.RightSkillKey, bag.RightSkillValue,
              bag.LeftSkillKey, bag.LeftSkillValue);
  // Prints n 32-bit values from offset at as an object keyed by their index, skipping zeros; last
  // drops the comma after the final member.
  auto nonzero = [&](const char* name, size_t at, int n, bool last) {
    std::printf("  \"%s\": {", name);
    bool f = true;
    for (int i = 0; i < n; ++i)
      if (const int32_t v = platform::LoadI32(p + at + 4 * static_cast<size_t>(i))) {
        std::printf("%s\"%d\": %d", f ? "" : ", ", i, v);
        f = false;
      }
    std::printf("}%s\n", last ? "" : ",");
  };
  nonzero("manci", 1424, kManciCount, false);
  // The box values: 2000 values from offset 17424, that is 8000 bytes.
  nonzero("box_ci", 17424, 2000, true);
  std::printf("}\n");
  return kDone;
}

int Msg(const std::vector<std::string>& args) {
  std::string base = args[1];
  // Extensions are stripped in this order, so "a.dat.idx" becomes "a". Other spellings such as
  // ".Idx" are kept, and the pair is then looked for under that name.
  for (const char* ext : {".idx", ".dat", ".IDX", ".DAT"})
    if (base.size() > 4 && base.compare(base.size() - 4, 4, ext) == 0) base.resize(base.size() - 4);
  std::string error;
  auto idx = platform::ReadFileBytes(base + ".idx", &error);
  if (!idx) return Fail(kBadInput, error);
  auto dat = platform::ReadFileBytes(base + ".dat", &error);
  if (!dat) return Fail(kBadInput, error);
  const auto index = ParseMessageIndex(*idx);
  auto text = [&](const MessageIndexEntry& e) -> std::optional<std::string> {
    // The record number goes through unsigned 32 bits into 64 bits, so the product cannot
    // overflow; negative records are refused on the next line.
    const uint64_t at = static_cast<uint64_t>(static_cast<uint32_t>(e.Record)) * kMessageRecordSize;
    if (e.Record < 0 || at + kMessageRecordSize > dat->size()) return std::nullopt;
    // The text starts 4 bytes into the record. It is taken up to the first zero byte or 256 bytes,
    // whichever comes first, then turned from Big5 into UTF-8.
    const char* s = reinterpret_cast<const char*>(dat->data() + at + 4);
    return platform::Big5ToUtf8(std::string(s, strnlen(s, 256)));
  };
  if (args[0] == "list") {
    int bad = 0;
    // list goes on past bad entries and exits 1 when any of them pointed past the texts.
    for (const auto& e : index) {
      auto t = text(e);
      if (!t) {
        std::fprintf(stderr, "meridian-tool: %s.idx: message %d points past the end of %s.dat\n",
                     base.c_str(), e.Number, base.c_str());
        ++bad;
        continue;
      }
      std::printf("%d\t%s\n", e.Number, t->c_str());
    }
    return bad ? kBadInput : kDone;
  }
  int32_t n = 0;
  // The whole argument must be a number: "12" passes, while "12a" or an empty string fail as bad
  // usage.
  auto [p, ec] = std::from_chars(args[2].data(), args[2].data() + args[2].size(), n);
  if (ec != std::errc() || p != args[2].data() + args[2].size())
    return Fail(kBadUsage, "\"" + args[2] + "\" is not a message number");
  // A negative result means the index has no message with that number.
  const int at = FindMessageEntry(index, n);
  if (at < 0) return Fail(kBadInput, base + ".idx has no message " + args[2]);
  auto t = text(index[static_cast<size_t>(at)]);
  if (!t)
    return Fail(kBadInput,
                base + ".idx: message " + args[2] + " points past the end of " + base + ".dat");
  std::printf("%s\n", t->c_str());
  return kDone;
}

}  // namespace

int DataCommand(const std::string& cmd, const std::vector<std::string>& all) {
  // Help is tested before --root is taken out, so it works only as the first argument.
  if (all.empty() || all[0] == "--help") {
    std::fputs(kHelp, all.empty() ? stderr : stdout);
    return all.empty() ? kBadUsage : kDone;
  }
  std::vector<std::string> args;
  std::optional<fs::path> root;
  if (!TakeRootOption(all, args, root)) return kBadUsage;
  // Subcommands are chosen by exact argument counts; anything else prints the help to stderr as
  // bad usage. Only table dump uses the root.
  if (cmd == "save" && args.size() == 2 && args[0] == "info") return SaveInfo(args[1]);
  if (cmd == "msg" && args.size() == 3 && args[0] == "get") return Msg(args);
  if (cmd == "msg" && args.size() == 2 && args[0] == "list") return Msg(args);
  if (cmd == "table" && args.size() == 2 && args[0] == "dump")
    return TableDump(args[1], GameRootFolder(root));
  std::fputs(kHelp, stderr);
  return kBadUsage;
}

std::optional<std::string> DescribeTable(const std::string& file_name,
                                         std::span<const uint8_t> bytes, std::string* error) {
  const std::string name = platform::FoldCase(file_name);
  // The game's own verdict, so that check fails what the game reports.
  auto rows = [&](size_t size, const char* what) -> std::optional<std::string> {
    if (std::string problem = TableLengthProblem(bytes.size(), size); !problem.empty()) {
      *error = problem;
      return std::nullopt;
    }
    return std::to_string(bytes.size() / size) + " " + what + " of " + std::to_string(size) +
           " bytes";
  };
  for (const auto& t : kTables)
    if (name == platform::FoldCase(t.file)) {
      auto r = rows(t.row_size, "rows");
      if (r) r = "table, " + *r;
      return r;
    }
  int id = 0;
  // The length of 16 admits only two-digit numbers: "chaskillid07.dat" is taken, while
  // "chaskillid7.dat" falls through and is refused at the end.
  if (std::sscanf(name.c_str(), "chaskillid%d.dat", &id) == 1 && name.size() == 16) {
    const uint32_t size = ChaSkillRecordSize(id);
    if (!size) {
      *error = "no hero skill has the number " + std::to_string(id);
      return std::nullopt;
    }
    auto r = rows(size, "rows");
    if (r) r = "hero skill table, " + *r;
    return r;
  }
  // Fixed-size files: any length other than size fails.
  auto exact = [&](size_t size, const char* what) -> std::optional<std::string> {
    if (bytes.size() != size) {
      *error = "holds " + std::to_string(bytes.size()) + " bytes, not the " + std::to_string(size) +
               " of " + what;
      return std::nullopt;
    }
    return std::string(what);
  };
  // Point groups: the length, then the game's verdict on each hero's values.
  auto points = [&](size_t heroes, const char* what) -> std::optional<std::string> {
    auto r = exact(heroes * kPointBytes, what);
    // The loop stops at the first hero with a problem, because reset ends it. The hero number
    // prefixes the message only when two heroes are checked.
    for (size_t h = 0; r && h < heroes; ++h)
      if (std::string problem = PointGroupsProblem(bytes.subspan(h * kPointBytes, kPointBytes));
          !problem.empty()) {
        *error = (heroes > 1 ? "hero " + std::to_string(h + 1) + ": " : std::string()) + problem;
        r.reset();
      }
    return r;
  };
  if (name == "charpoint.dat") return points(2, "both heroes' point groups");
  if (name == "skilltable.dat") return exact(kSkillBytes, "the skill list");
  // Saved hero files are matched by their prefix alone, whatever follows it.
  if (name.rfind("cpsave", 0) == 0) return points(1, "a hero's saved point groups");
  if (name.rfind("spsave", 0) == 0) return exact(kSkillBytes, "a hero's saved skill list");
  if (name.rfind("charinfo", 0) == 0)
    return exact(sizeof(CharInfoRec), "a hero's saved character record");
  *error = "is no table the game reads";
  return std::nullopt;
}

}  // namespace tools
