/*
 * Reads what the game root holds about a map and turns each thing on it into a report.
 * MapLore::Read loads the name tables and the map's three scripts. HasSection and SetsDoor then
 * search that text through EachLine, which hands over trimmed lines until its callback returns
 * true. ListThings gathers objects, people, effects, doors and events in that order. Describe
 * takes one such Thing with the lore and builds its title, property lines and at most one warning.
 */
#include "editor/Inspect.h"

#include <cstdio>
#include <set>

#include "data/Tables.h"
#include "map/Map.h"
#include "platform/Big5.h"
#include "platform/GameFiles.h"
#include "script/Script.h"

namespace editor {

namespace {

// An empty string stands for a script that is missing or unreadable; Scramble is applied to the
// bytes in place before they become text.
std::string ReadScript(const std::string& path) {
  if (!GameRoot || !GameRoot->Exists(path)) return {};
  auto bytes = GameRoot->ReadAll(path);
  if (!bytes) return {};
  Scramble(*bytes);
  return std::string(bytes->begin(), bytes->end());
}

// A table's name in UTF-8: the root's tables are Big5, a language pack's are UTF-8 already.
std::string NameText(const std::string& raw) {
  if (GameRoot && GameRoot->Encoding() == platform::TextEncoding::kUtf8) return raw;
  return platform::Big5ToUtf8(raw);
}

template <class Rec>
std::map<int, std::string> NamesOf(const char* path, uint32_t size, size_t capacity) {
  std::map<int, std::string> out;
  // A missing file, or one shorter than `size` bytes, gives an empty map.
  if (!GameRoot || !GameRoot->Exists(path)) return out;
  const auto bytes = GameRoot->ReadAll(path);
  if (!bytes || bytes->size() < size) return out;
  // emplace keeps the first name when an id comes twice in the table.
  for (const Rec& r : ParseTable<Rec>(*bytes, capacity)) out.emplace(r.Id, NameText(r.Name));
  return out;
}

// Each line of a script, without its line end and its leading blanks.
template <class F>
void EachLine(const std::string& text, F f) {
  size_t at = 0;
  // The callback returns true to stop the walk. A final line without '\n' is still handed over,
  // while a trailing '\n' adds no empty line.
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    // Drops the '\r' of a CRLF line end.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t lead = line.find_first_not_of(" \t");
    if (f(lead == std::string::npos ? std::string() : line.substr(lead))) return;
    at = end + 1;
  }
}

std::string Format(const char* format, int a, int b = 0) {
  // snprintf cuts output longer than the buffer short; formats with a single %d leave b unused.
  char s[160];
  std::snprintf(s, sizeof s, format, a, b);
  return s;
}

// The people (by index) whose id another person of the map has too.
std::set<int> SharedIds(const std::vector<NpcRec>& people) {
  // Counts each id, and every id counted more than once goes into the result, which holds the ids
  // themselves.
  std::map<int, int> count;
  for (const NpcRec& p : people) ++count[p.Id];
  std::set<int> shared;
  for (const auto& [id, n] : count)
    if (n > 1) shared.insert(id);
  return shared;
}

}  // namespace

MapLore MapLore::Read(const std::string& map_name) {
  MapLore l;
  l.MapName = map_name;
  l.Dungeon = IsDungeonName(map_name.c_str());
  l.People = NamesOf<NameIdRec>("Data\\NAME_ID.dat", NameIdRec::kSize, 261);
  l.Monsters = NamesOf<MonsterRec>("Data\\Monster.Dat", MonsterRec::kSize, kMonsterRows);
  const std::string prefix = "Script\\" + MapPrefix(map_name);
  l.ManScript = ReadScript(prefix + "_MAN.SCP");
  l.DoorScript = ReadScript(prefix + "_DOOR.SCP");
  l.MapScript = ReadScript(prefix + "_MAP.SCP");
  return l;
}

// The walk stops at the first line that begins with header_prefix, leaving found true. Matching a
// prefix lets a header carry more text after it, as "[MAN 007 " does.
bool MapLore::HasSection(const std::string& script, const std::string& header_prefix) const {
  bool found = false;
  EachLine(script, [&](const std::string& line) {
    found = line.rfind(header_prefix, 0) == 0;
    return found;
  });
  return found;
}

bool MapLore::SetsDoor(int n) const {
  const std::string own = "[" + MapName + "]";
  bool inside = false, found = false;
  EachLine(MapScript, [&](const std::string& line) {
    // Every line starting with '[' opens a section. Only a header starting with "[<MapName>]"
    // makes the setdoor lines after it count, and the next header ends that.
    if (!line.empty() && line[0] == '[') {
      inside = line.rfind(own, 0) == 0;
      return false;
    }
    int number = -1;
    // Leading blanks are already gone, so an indented "setdoor 3 ..." still matches; sscanf reads
    // only the first number after the word.
    if (inside && std::sscanf(line.c_str(), "setdoor %d", &number) == 1 && number == n)
      found = true;
    return found;
  });
  return found;
}

std::vector<Thing> ListThings(const TMAP& map) {
  std::vector<Thing> out;
  const auto& objects = map.Content.Objects;
  for (size_t i = 0; i < objects.size(); ++i)
    out.push_back({ThingKind::kObject, static_cast<int>(i), static_cast<int>(objects[i]->X),
                   static_cast<int>(objects[i]->Y)});
  const std::vector<NpcRec> people = map.PeopleRecords();
  for (size_t i = 0; i < people.size(); ++i)
    out.push_back({ThingKind::kPerson, static_cast<int>(i), static_cast<int>(people[i].X),
                   static_cast<int>(people[i].Y)});
  const auto& effects = map.Content.MapEffects;
  for (size_t i = 0; i < effects.size(); ++i)
    out.push_back({ThingKind::kEffect, static_cast<int>(i), static_cast<int>(effects[i].Anm->PosX),
                   static_cast<int>(effects[i].Anm->PosY)});
  std::set<int> doors, events;
  // Cells are scanned row by row from the top, so each door or event number is listed once, at the
  // first cell carrying it in that order. A number of 0 marks no door or event.
  for (int cy = 0; cy < map.GridHeight; ++cy)
    for (int cx = 0; cx < map.GridWidth; ++cx) {
      const uint32_t cell = map.CellAt(cx, cy);
      const int door = CellDoor(cell), event = CellEvent(cell);
      if (door && doors.insert(door).second)
        out.push_back({ThingKind::kDoor, door, cx * kCellSize, cy * kCellSize});
      if (event && events.insert(event).second)
        out.push_back({ThingKind::kEvent, event, cx * kCellSize, cy * kCellSize});
    }
  return out;
}

ThingReport Describe(const TMAP& map, const MapLore& lore, const Thing& t) {
  ThingReport r;
  const std::string& name = lore.MapName;
  const std::string at = Format("（%d, %d）", t.X, t.Y);
  switch (t.Kind) {
    case ThingKind::kObject: {
      const auto& objects = map.Content.Objects;
      // An index outside the list leaves the report empty; the person and effect cases check the
      // same way.
      if (t.Index < 0 || static_cast<size_t>(t.Index) >= objects.size()) break;
      const ObjRec rec = ObjRecord(*objects[static_cast<size_t>(t.Index)]);
      const auto& textures = map.Content.Textures;
      // A texture index outside the map's texture list shows as "?".
      const std::string tex =
          rec.TexIndex >= 0 && static_cast<size_t>(rec.TexIndex) < textures.size()
              ? FieldText(textures[static_cast<size_t>(rec.TexIndex)].Rec.Name)
              : "?";
      r.Title = Format("物件 %d︰", t.Index) + tex + at;
      r.Lines = {Format("靜態物件 第 %d 個", t.Index), "材質︰" + tex,
                 Format("位置︰%d, %d", t.X, t.Y) + Format("　大小︰%d × %d", rec.Width, rec.High),
                 "物件不需要劇本段落"};
      break;
    }
    case ThingKind::kPerson: {
      const std::vector<NpcRec> people = map.PeopleRecords();
      if (t.Index < 0 || static_cast<size_t>(t.Index) >= people.size()) break;
      const NpcRec& p = people[static_cast<size_t>(t.Index)];
      const auto person = lore.People.find(p.Id);
      const auto monster = lore.Monsters.find(p.Id);
      std::string who = "不在人物表也不在怪物表";
      // The NAME_ID table is checked before the monster table, so an id found in both shows as a
      // person.
      if (person != lore.People.end())
        who = "人物︰" + person->second;
      else if (monster != lore.Monsters.end())
        who = "怪物︰" + monster->second;
      // For id 7 the prefix is "[MAN 007 ", which must begin a line of the man script.
      const std::string header = Format("[MAN %03d ", p.Id);
      const bool talks = lore.HasSection(lore.ManScript, header);
      r.Title = Format("人物 ID %d︰", p.Id) + FieldText(p.Name) + "（" + who + "）";
      r.Lines = {Format("人物 ID︰%d", p.Id) + "　動畫︰" + FieldText(p.Name), who,
                 Format("位置︰%d, %d", t.X, t.Y),
                 Format("劇本段落︰[MAN %03d ...]", p.Id) + (talks ? "　已有" : "　沒有")};
      // Only one warning is kept, in this order: an id used twice on the map, then a monster's id
      // on a map that is no dungeon, then an id found in neither table.
      if (SharedIds(people).count(p.Id))
        r.Warning = Format("警告︰人物 ID %d 在這張地圖上用了不只一次", p.Id);
      else if (person == lore.People.end() && monster != lore.Monsters.end() && !lore.Dungeon)
        r.Warning = Format("警告︰ID %d 是怪物，卻被放在城鎮當村民", p.Id);
      else if (person == lore.People.end() && monster == lore.Monsters.end())
        r.Warning = Format("警告︰ID %d 不在人物表也不在怪物表", p.Id);
      break;
    }
    case ThingKind::kEffect: {
      const auto& effects = map.Content.MapEffects;
      if (t.Index < 0 || static_cast<size_t>(t.Index) >= effects.size()) break;
      const EffRec e = EffectRecord(effects[static_cast<size_t>(t.Index)]);
      r.Title = Format("特效 %d︰", t.Index) + FieldText(e.Name) + at;
      r.Lines = {Format("特效 第 %d 個", t.Index) + "　動畫︰" + FieldText(e.Name),
                 Format("位置︰%d, %d", t.X, t.Y), "特效不需要劇本段落"};
      break;
    }
    case ThingKind::kDoor: {
      // For map M and door 7 the header is "[DOOR M 07]". Doors and events are both looked up in
      // the door script.
      const std::string header = "[DOOR " + name + Format(" %02d]", t.Index);
      const bool section = lore.HasSection(lore.DoorScript, header);
      const bool set = lore.SetsDoor(t.Index);
      r.Title = Format("門口 %d", t.Index) + at;
      r.Lines = {Format("門口 ID︰%d", t.Index),
                 "地圖劇本 [" + name + "] 的 setdoor︰" + (set ? "已有" : "沒有"),
                 "劇本段落︰" + header + (section ? "　已有" : "　沒有")};
      // A door counts as handled when either the map script sets it or the door script has its
      // section.
      if (!set && !section)
        r.Warning =
            Format("警告︰門口 %d 沒有 setdoor 也沒有 [DOOR] 段落，走上去不會有反應", t.Index);
      break;
    }
    case ThingKind::kEvent: {
      const std::string header = "[EVENT " + name + Format(" %02d]", t.Index);
      const bool section = lore.HasSection(lore.DoorScript, header);
      r.Title = Format("事件 %d", t.Index) + at;
      r.Lines = {Format("事件 ID︰%d", t.Index),
                 "劇本段落︰" + header + (section ? "　已有" : "　沒有")};
      if (!section) r.Warning = Format("警告︰事件 %d 沒有劇本段落", t.Index);
      break;
    }
    case ThingKind::kNone:
      break;
  }
  return r;
}

}  // namespace editor
