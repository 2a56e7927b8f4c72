/*
 * Turns the tab-separated sheets of the data folder into the game's binary data files and adds
 * each one to `out` as a path under Data/ with its bytes. `BuildDemoData` runs every builder in
 * turn: the generic `Table` maps sheet columns onto a record type's fields, and `Messages`,
 * `SkillTables` and `PointsAndSkills` handle sheets with fixed layouts. Text is converted from
 * UTF-8 to Big5 before it is stored. Most builders still add their file after reporting row
 * errors, so the returned flag, not the file list, tells whether the sheets were valid.
 */
#include "data/DataFiles.h"

#include <cstring>
#include <map>

#include "data/CharPoints.h"
#include "data/Messages.h"
#include "data/Sheet.h"
#include "data/Tables.h"
#include "platform/Big5.h"
#include "platform/Endian.h"

namespace demo {
namespace {

// Replaces only the two-character sequence backslash-r with a carriage return, so "a\rb" becomes
// 'a', CR, 'b'; any other backslash is copied as it stands.
std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'r') {
      out += '\r';
      ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

template <class T>
bool Table(const std::filesystem::path& dir, const std::string& source, const std::string& target,
           std::vector<BuiltFile>& out, std::vector<std::string>& errors) {
  Sheet s;
  // An unreadable sheet adds no file at all, unlike row errors below.
  if (!ReadSheet(dir / source, s, errors)) return false;
  std::vector<const FieldDef<T>*> columns;
  for (const auto& name : s.header) {
    const FieldDef<T>* found = nullptr;
    // If two fields share a name, the last one matched wins.
    for (const auto& f : T::Fields())
      if (name == f.name) found = &f;
    // One unknown header name rejects the whole table, and nothing is added to `out`.
    if (!found) {
      errors.push_back(s.file + ": no field \"" + name + "\" in this table");
      return false;
    }
    columns.push_back(found);
  }
  std::vector<T> rows;
  bool ok = true;
  for (size_t r = 0; r < s.rows.size(); ++r) {
    const std::string where = s.file + ":" + std::to_string(s.lines[r]);
    // A row of the wrong width is dropped from the output, while the other rows are still built.
    if (s.rows[r].size() != columns.size()) {
      errors.push_back(where + ": " + std::to_string(s.rows[r].size()) +
                       " columns, the header has " + std::to_string(columns.size()));
      ok = false;
      continue;
    }
    T rec;
    for (size_t c = 0; c < columns.size(); ++c) {
      const FieldDef<T>& f = *columns[c];
      if (f.number) {
        // On a bad number the row is kept with whatever `Number` left in the field, and only the
        // error is recorded.
        if (!Number(s.rows[r][c], f.number(rec))) {
          errors.push_back(where + ": " + f.name + " \"" + s.rows[r][c] + "\" is not a number");
          ok = false;
        }
      } else {
        std::string big5 = platform::Utf8ToBig5(Unescape(s.rows[r][c]));
        // The Big5 length must be strictly below `f.size`, so a field of size 16 takes at most 15
        // bytes. Over-long text is reported but still stored.
        if (big5.size() >= f.size) {
          errors.push_back(where + ": " + f.name + " is " + std::to_string(big5.size()) +
                           " bytes in Big5; it must stay under " + std::to_string(f.size));
          ok = false;
        }
        f.text(rec) = std::move(big5);
      }
    }
    rows.push_back(std::move(rec));
  }
  // The table is added even when `ok` is false.
  out.push_back({"Data/" + target, BuildTable<T>(rows)});
  return ok;
}

bool Messages(const std::filesystem::path& dir, const std::string& name,
              std::vector<BuiltFile>& out, std::vector<std::string>& errors) {
  Sheet s;
  if (!ReadSheet(dir / (name + ".txt"), s, errors)) return false;
  std::vector<std::pair<int32_t, std::string>> texts;
  bool ok = true;
  for (size_t r = 0; r < s.rows.size(); ++r) {
    int32_t n = 0;
    const std::string where = s.file + ":" + std::to_string(s.lines[r]);
    // Each row needs exactly two cells, and the first must parse as a number.
    if (s.rows[r].size() != 2 || !Number(s.rows[r][0], n)) {
      errors.push_back(where + ": a line is NUMBER<tab>TEXT");
      ok = false;
      continue;
    }
    std::string big5 = platform::Utf8ToBig5(s.rows[r][1]);
    // Text over 255 Big5 bytes is reported but still passed on to `BuildMessageFiles`. Unlike
    // `Table`, no backslash-r unescaping is done here.
    if (big5.size() > 255) {
      errors.push_back(where + ": the text is longer than 255 bytes in Big5");
      ok = false;
    }
    texts.emplace_back(n, std::move(big5));
  }
  std::vector<uint8_t> index;
  auto data = BuildMessageFiles(texts, &index);
  out.push_back({"Data/" + name + ".idx", std::move(index)});
  out.push_back({"Data/" + name + ".dat", std::move(data)});
  return ok;
}

bool SkillTables(const std::filesystem::path& dir, std::vector<BuiltFile>& out,
                 std::vector<std::string>& errors) {
  Sheet s;
  if (!ReadSheet(dir / "ChaSkill.txt", s, errors)) return false;
  std::map<int, std::vector<ChaSkillRec>> tables;
  bool ok = true;
  for (size_t r = 0; r < s.rows.size(); ++r) {
    const std::string where = s.file + ":" + std::to_string(s.lines[r]);
    // Every cell is parsed, and a bad cell leaves its value in `v`, so a row of the right width is
    // still kept after the error is reported.
    std::vector<int32_t> v(s.rows[r].size());
    for (size_t c = 0; c < v.size(); ++c)
      if (!Number(s.rows[r][c], v[c])) {
        errors.push_back(where + ": \"" + s.rows[r][c] + "\" is not a number");
        ok = false;
      }
    const uint32_t size = v.empty() ? 0 : ChaSkillRecordSize(v[0]);
    // A skill's record size sets the row width: 1 + size/4 cells. For a size of 20 that is 6
    // cells, the skill ID, the row value, the from-level and 3 more numbers, matching size/4 - 2
    // in the message.
    if (v.size() < 3 || !size || v.size() != 1 + size / 4) {
      errors.push_back(where + ": skill " + (v.empty() ? "?" : std::to_string(v[0])) +
                       " needs SKILL ROW_VALUE FROM_LEVEL and " +
                       std::to_string(size ? size / 4 - 2 : 0) + " numbers");
      ok = false;
      continue;
    }
    tables[v[0]].push_back({v[1], v[2], std::vector<int32_t>(v.begin() + 3, v.end())});
  }
  // Because `tables` is a std::map, one file is written per skill ID in ascending order, named
  // with two digits: ID 7 gives ChaSkillID07.dat.
  for (const auto& [id, rows] : tables) {
    char name[40];
    std::snprintf(name, sizeof name, "Data/ChaSkillID%02d.dat", id);
    out.push_back({name, BuildChaSkillTable(rows, ChaSkillRecordSize(id))});
  }
  return ok;
}

bool PointsAndSkills(const std::filesystem::path& dir, std::vector<BuiltFile>& out,
                     std::vector<std::string>& errors) {
  bool ok = true;
  Sheet p;
  if (ReadSheet(dir / "CharPoint.txt", p, errors)) {
    // Room for two heroes, zero-filled, so any group no row mentions stays all zero.
    std::vector<uint8_t> bytes(2 * kPointBytes, 0);
    for (size_t r = 0; r < p.rows.size(); ++r) {
      int32_t hero = 0, group = 0, per = 0, cap = 0;
      if (p.rows[r].size() != 4 || !Number(p.rows[r][0], hero) || !Number(p.rows[r][1], group) ||
          !Number(p.rows[r][2], per) || !Number(p.rows[r][3], cap) || hero < 1 || hero > 2 ||
          group < 0 || group > 9) {
        errors.push_back(p.file + ":" + std::to_string(p.lines[r]) +
                         ": a line is HERO GROUP PER_POINT MAX_ATTR");
        ok = false;
        continue;
      }
      // Hero 2, group 3 lands at kPointBytes + 3 * sizeof(PointGroup). A later duplicate row
      // overwrites an earlier one.
      uint8_t* g = bytes.data() + (hero - 1) * kPointBytes + group * sizeof(PointGroup);
      platform::StoreU32(g + 4, static_cast<uint32_t>(per));
      platform::StoreU32(g + 12, static_cast<uint32_t>(cap));
    }
    out.push_back({"Data/CharPoint.dat", std::move(bytes)});
  } else {
    ok = false;
  }
  Sheet s;
  if (ReadSheet(dir / "SkillTable.txt", s, errors)) {
    // Records no row names stay value-initialized.
    std::vector<SkillRec> list(kSkillCount);
    for (size_t r = 0; r < s.rows.size(); ++r) {
      std::vector<int32_t> v(s.rows[r].size());
      bool good = v.size() == 15;
      // Parsing stops at the first cell that is not a number.
      for (size_t c = 0; good && c < v.size(); ++c) good = Number(s.rows[r][c], v[c]);
      if (!good || v[0] < 0 || v[0] >= kSkillCount) {
        errors.push_back(s.file + ":" + std::to_string(s.lines[r]) +
                         ": a line has RECORD and 14 numbers");
        ok = false;
        continue;
      }
      SkillRec& k = list[static_cast<size_t>(v[0])];
      k.SkillId = v[1];
      k.SkillKind = v[2];
      k.IconNo = v[3];
      k.PanelX = v[4];
      k.PanelY = v[5];
      k.Learned = v[6];
      k.SkillValue = v[7];
      k.MaxLevel = v[8];
      k.Unlock[0] = v[9];
      k.Unlock[1] = v[10];
      k.Unlock[2] = v[11];
      k.LevelCap[0] = v[12];
      k.LevelCap[1] = v[13];
      k.LevelCap[2] = v[14];
    }
    std::vector<uint8_t> bytes(kSkillBytes);
    // The records are copied byte for byte into the file, so `SkillRec`'s memory layout is the
    // file format.
    std::memcpy(bytes.data(), list.data(), kSkillBytes);
    out.push_back({"Data/SkillTable.dat", std::move(bytes)});
  } else {
    ok = false;
  }
  return ok;
}

}  // namespace

bool BuildDemoData(const std::filesystem::path& dir, std::vector<BuiltFile>& out,
                   std::vector<std::string>& errors) {
  // With `&& ok` on the right, every builder still runs after an earlier failure, and all of their
  // errors are collected.
  bool ok = Table<NewGameRec>(dir, "NewGameData.txt", "NewGameData.dat", out, errors);
  ok = Table<ChaRec>(dir, "Cha001.txt", "Cha001.Dat", out, errors) && ok;
  ok = Table<ChaRec>(dir, "Cha002.txt", "Cha002.Dat", out, errors) && ok;
  ok = Table<NameIdRec>(dir, "NAME_ID.txt", "NAME_ID.dat", out, errors) && ok;
  ok = Table<MonsterRec>(dir, "Monster.txt", "Monster.Dat", out, errors) && ok;
  ok = Table<MonsterLevelRec>(dir, "MonsterLevel.txt", "MonsterLevel.dat", out, errors) && ok;
  ok = Table<MonSkillRec>(dir, "MonSkill02.txt", "MonSkill02.dat", out, errors) && ok;
  ok = Table<FireSkillRec>(dir, "MonSkillFire.txt", "MonSkillFire.dat", out, errors) && ok;
  ok = Table<ItemRec>(dir, "Item.txt", "Item.Dat", out, errors) && ok;
  ok = Table<AreaNameRec>(dir, "AreaName.txt", "AreaName.dat", out, errors) && ok;
  ok = Messages(dir, "Message", out, errors) && ok;
  ok = Messages(dir, "SkillLvMsg", out, errors) && ok;
  ok = SkillTables(dir, out, errors) && ok;
  ok = PointsAndSkills(dir, out, errors) && ok;
  return ok;
}

}  // namespace demo
