#include "data/SaveGame.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include "data/BoxState.h"
#include "data/CharPoints.h"
#include "data/GameSession.h"
#include "data/PackBag.h"
#include "data/Tables.h"
#include "platform/Endian.h"
#include "platform/GameFiles.h"
#include "platform/Log.h"
#include "platform/Trace.h"

using namespace platform;

namespace {
constexpr char kJournal[] = "Save\\SaveSet.jnl";
constexpr char kJournalHead[] = "meridian save set";
// A file's new content waits beside it under this suffix until the set is replaced.
constexpr char kNewSuffix[] = ".new~";

std::string HeroFolder(int hero_index) {
  return hero_index == 1 ? "Save\\Falcon" : "Save\\Panda";
}

bool Stop(SaveSteps* steps, const std::string& step) {
  return steps && steps->FailAt(step);
}

// A journal's line for a file the set removes rather than replaces.
constexpr char kRemoveMark = '-';

// The folder of a file of the save set: Save\ or a hero's folder in it.
std::string FolderOf(const std::string& name) {
  return name.substr(0, name.find_last_of('\\'));
}

// Whether a journal may name the file: one directly in Save\ or in a hero's folder there, so a
// damaged journal can never replace or remove anything else.
bool SaveSetName(const std::string& n) {
  for (const char* folder : {"Save\\Panda\\", "Save\\Falcon\\", "Save\\"}) {
    const size_t len = std::strlen(folder);
    if (n.size() > len && n.compare(0, len, folder) == 0)
      return n.find_first_of("\\/", len) == std::string::npos && n.find("..") == std::string::npos;
  }
  return false;
}

struct JournalNames {
  std::vector<std::string> Replaced, Removed;
};

// The names a journal lists, or nullopt when it is not one of ours.
std::optional<JournalNames> ParseJournal(std::span<const uint8_t> bytes) {
  std::vector<std::string> lines;
  std::string line;
  for (uint8_t c : bytes) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += static_cast<char>(c);
    }
  }
  if (!line.empty() || lines.size() < 2 || lines.front() != kJournalHead || lines.back() != "end")
    return std::nullopt;
  JournalNames names;
  for (auto it = lines.begin() + 1; it != lines.end() - 1; ++it) {
    const bool removed = !it->empty() && (*it)[0] == kRemoveMark;
    const std::string n = removed ? it->substr(1) : *it;
    if (!SaveSetName(n)) return std::nullopt;
    (removed ? names.Removed : names.Replaced).push_back(n);
  }
  return names;
}

// Every folder the set touches is flushed, Save\ first.
bool SyncSetFolders(const JournalNames& names, std::string* error) {
  std::vector<std::string> folders = {"Save"};
  for (const auto* list : {&names.Replaced, &names.Removed})
    for (const std::string& n : *list)
      if (std::find(folders.begin(), folders.end(), FolderOf(n)) == folders.end())
        folders.push_back(FolderOf(n));
  for (const std::string& f : folders)
    if (!GameRoot->SyncFolder(f, error)) return false;
  return true;
}

// Temporary files left in the save folders by an interrupted write; their number.
int RemoveTemporaries() {
  int removed = 0;
  for (const char* folder : {"Save", "Save\\Panda", "Save\\Falcon"})
    for (const char* mask : {"*.tmp~", "*.new~"})
      for (const std::string& f : GameRoot->List(std::string(folder) + "\\" + mask))
        if (GameRoot->Remove(std::string(folder) + "\\" + f)) ++removed;
  return removed;
}
// The event trace names the file as the game names it.
void TraceFileEvent(const char* event, const std::string& file) {
  TraceEvent(event, ", \"file\": " + JsonString(file));
}
}  // namespace

// The numbers the hero's arithmetic starts from stay within what a game can reach.
std::vector<FieldCheck> SavedValueChecks(GameSession& game) {
  return {
      {"the level", &game.Hero.Level, 1, 99, true},
      {"the experience for the next level", &game.Hero.NextExp, 0, kValueLimit, true},
      {"the experience", &game.Hero.Exp, 0, kValueLimit, true},
      {"the highest HP", &game.Hero.MaxHP, 0, kValueLimit, true},
      {"the highest MP", &game.Hero.MaxMP, 0, kValueLimit, true},
      {"the HP", &game.Hero.HP, 0, kValueLimit, true},
      {"the MP", &game.Hero.MP, 0, kValueLimit, true},
      {"the attack rate", &game.Hero.AtkRate, -kValueLimit, kValueLimit, true},
      {"the defence rate", &game.Hero.DefRate, -kValueLimit, kValueLimit, true},
      {"the hit rate", &game.Hero.HitRate, -kValueLimit, kValueLimit, true},
      // A script may leave either below 0 (a debt), so a save may hold that.
      {"the gold", &game.Bag.Gold, -kValueLimit, kValueLimit, true},
      {"the skill points", &game.Bag.SkillPoints, -kPointLimit, kValueLimit, true},
  };
}

std::string SaveFileName(int hero_index) {
  return HeroFolder(hero_index) + ".SAV";
}

std::string GroundItemFileName(int hero_index, const std::string& map_name) {
  return HeroFolder(hero_index) + "\\" + map_name + ".ITM";
}

bool SaveGame(GameSession& game, SaveSteps* steps) {
  if (!GameRoot) return false;
  // An item in the middle of a drag is saved where it belongs.
  ReturnHeldItem(game);
  if (game.Hero.HP == 0) game.Hero.HP = game.Hero.MaxHP;
  std::string error;
  GameRoot->MakeDirs("Save\\Panda", &error);
  GameRoot->MakeDirs("Save\\Falcon", &error);
  std::vector<SaveFileImage> set = {{SaveFileName(game.HeroIndex), game.BuildSave(Data)}};
  for (SaveFileImage& f : PointFileImages(game)) set.push_back(std::move(f));
  // The floors of the dungeons left since the last save belong to this save and to no other.
  for (const auto& [map, items] : game.Floors)
    set.push_back({GroundItemFileName(game.HeroIndex, map), BuildGroundItems(items)});
  // The area map's fog belongs to the same moment as the rest.
  set.push_back({SeenFileName(game.HeroIndex), BuildSeenFile(game.Seen)});
  std::vector<std::string> removed;
  if (game.ForgetOldFloors) {
    GameRoot->Invalidate();
    const std::string folder = HeroFolder(game.HeroIndex);
    for (const std::string& f : GameRoot->List(folder + "\\*.ITM")) {
      std::string name = folder + "\\" + f;
      if (std::none_of(set.begin(), set.end(),
                       [&](const SaveFileImage& i) { return i.Name == name; }))
        removed.push_back(std::move(name));
    }
  }
  if (!WriteSaveSet(set, removed, steps)) return false;
  game.Floors.clear();
  game.ForgetOldFloors = false;
  TraceFileEvent("save", set.front().Name);
  return true;
}

bool WriteSaveSet(std::span<const SaveFileImage> files, std::span<const std::string> removed,
                  SaveSteps* steps) {
  if (!GameRoot || files.empty()) return false;
  std::string error;
  GameRoot->MakeDirs("Save", &error);
  auto fail = [&](const std::string& what) {
    platform::LogProblem("data: %s was not saved: %s\n", files.front().Name.c_str(), what.c_str());
    return false;
  };
  static const std::string kFinish = "; the next start completes the save";
  JournalNames names;
  // 1. Every new content complete and on disk beside its file; the old set is untouched.
  std::string journal = std::string(kJournalHead) + "\n";
  for (const SaveFileImage& f : files) {
    if (!GameRoot->WriteAll(f.Name + kNewSuffix, f.Bytes, &error)) {
      for (const SaveFileImage& g : files) GameRoot->Remove(g.Name + kNewSuffix);
      return fail(error);
    }
    if (Stop(steps, "temporary " + f.Name)) return false;
    journal += f.Name + "\n";
    names.Replaced.push_back(f.Name);
  }
  for (const std::string& r : removed) {
    journal += kRemoveMark + r + "\n";
    names.Removed.push_back(r);
  }
  journal += "end\n";
  // 2. The journal: from the moment it is on disk, the new set is the one that counts.
  const std::span<const uint8_t> text(reinterpret_cast<const uint8_t*>(journal.data()),
                                      journal.size());
  if (!GameRoot->WriteAll(kJournal, text, &error)) {
    for (const SaveFileImage& g : files) GameRoot->Remove(g.Name + kNewSuffix);
    return fail(error);
  }
  if (Stop(steps, "journal")) return false;
  if (!GameRoot->SyncFolder("Save", &error)) return fail(error + kFinish);
  if (Stop(steps, "journal flushed")) return false;
  // 3. Each file replaced or removed, the folders flushed, the journal removed.
  for (const SaveFileImage& f : files) {
    if (!GameRoot->Rename(f.Name + kNewSuffix, f.Name, &error)) return fail(error + kFinish);
    if (Stop(steps, "replaced " + f.Name)) return false;
  }
  for (const std::string& r : removed) {
    if (GameRoot->Exists(r) && !GameRoot->Remove(r, &error)) return fail(error + kFinish);
    if (Stop(steps, "removed " + r)) return false;
  }
  if (!SyncSetFolders(names, &error)) return fail(error + kFinish);
  if (Stop(steps, "folder flushed")) return false;
  if (!GameRoot->Remove(kJournal, &error)) return fail(error + kFinish);
  return !Stop(steps, "journal removed");
}

void RecoverSaveSet() {
  if (!GameRoot) return;
  GameRoot->Invalidate();
  if (GameRoot->Exists(kJournal)) {
    std::string error;
    auto bytes = GameRoot->ReadAll(kJournal, &error);
    auto names = bytes ? ParseJournal(*bytes) : std::nullopt;
    if (!names) {
      platform::LogProblem("data: %s is damaged; the interrupted save it names is dropped\n",
                           kJournal);
    } else {
      // A temporary file still there was not yet put in place; one gone already was.
      bool whole = true;
      for (const std::string& n : names->Replaced)
        if (GameRoot->Exists(n + kNewSuffix) && !GameRoot->Rename(n + kNewSuffix, n, &error)) {
          platform::LogProblem("data: %s: %s\n", kJournal, error.c_str());
          whole = false;
        }
      for (const std::string& n : names->Removed)
        if (GameRoot->Exists(n) && !GameRoot->Remove(n, &error)) {
          platform::LogProblem("data: %s: %s\n", kJournal, error.c_str());
          whole = false;
        }
      if (!whole) return;  // the journal stays for the next start
      SyncSetFolders(*names, &error);
      const size_t n = names->Replaced.size() + names->Removed.size();
      platform::LogProblem("data: %s: an interrupted save was completed (%zu file%s)\n", kJournal,
                           n, n == 1 ? "" : "s");
    }
    GameRoot->Remove(kJournal);
  }
  if (const int n = RemoveTemporaries())
    platform::LogProblem("data: %d temporary file%s of an interrupted save removed\n", n,
                         n == 1 ? "" : "s");
}

// A save from before the area map has no seen cells: the fog starts whole, as on a new game.
static void LoadSeenCells(GameSession& game, int hero_index) {
  game.Seen.clear();
  const std::string name = SeenFileName(hero_index);
  if (!GameRoot->Exists(name)) return;
  std::string error;
  auto bytes = GameRoot->ReadAll(name, &error);
  if (!bytes || !ParseSeenFile(*bytes, game.Seen, &error))
    platform::LogProblem("data: %s %s; the area maps start unseen\n", name.c_str(), error.c_str());
}

bool LoadGame(GameSession& game, int hero_index) {
  if (!GameRoot) return false;
  const std::string name = SaveFileName(hero_index);
  if (!GameRoot->Exists(name)) return false;
  std::string error;
  auto bytes = GameRoot->ReadAll(name, &error);
  if (!bytes || !game.ParseSave(*bytes, Data, &error)) {
    platform::LogProblem("data: %s %s; not loaded\n", name.c_str(), error.c_str());
    return false;
  }
  CheckFields(name, SavedValueChecks(game));
  SetPointLimits(game, game.Hero.Level);
  LoadSeenCells(game, hero_index);
  TraceFileEvent("load", name);
  return true;
}

std::vector<uint8_t> BuildGroundItems(std::span<const GroundItem> items) {
  std::vector<uint8_t> out(4 + 12 * items.size());
  StoreU32(out.data(), static_cast<uint32_t>(items.size()));
  for (size_t i = 0; i < items.size(); ++i) {
    StoreU32(out.data() + 4 + 12 * i, static_cast<uint32_t>(items[i].X));
    StoreU32(out.data() + 8 + 12 * i, static_cast<uint32_t>(items[i].Y));
    StoreU32(out.data() + 12 + 12 * i, static_cast<uint32_t>(items[i].Item));
  }
  return out;
}

std::vector<GroundItem> ParseGroundItems(std::span<const uint8_t> bytes, std::string* error) {
  std::vector<GroundItem> out;
  if (bytes.size() < 4) {
    if (error) *error = "is shorter than its count";
    return out;
  }
  const uint32_t n = LoadU32(bytes.data());
  if (bytes.size() != 4 + 12 * static_cast<uint64_t>(n)) {
    if (error)
      *error =
          "promises " + std::to_string(n) + " items in " + std::to_string(bytes.size()) + " bytes";
    return out;
  }
  for (uint32_t i = 0; i < n; ++i) {
    GroundItem g;
    g.X = LoadI32(bytes.data() + 4 + 12 * i);
    g.Y = LoadI32(bytes.data() + 8 + 12 * i);
    g.Item = LoadI32(bytes.data() + 12 + 12 * i);
    out.push_back(g);
  }
  return out;
}

std::vector<GroundItem> KeptGroundItems(std::span<const GroundItem> items) {
  std::vector<GroundItem> kept;
  for (const GroundItem& g : items)
    if (g.Slot < 0) kept.push_back(g);
  return kept;
}

void RestoreGroundItems(std::span<const GroundItem> saved, std::vector<GroundItem>& items) {
  for (GroundItem g : saved) {
    const ItemRec* r = ItemAt(g.Item);
    if (!r || r->NotRestored) continue;  // unknown items are dropped too
    g.Slot = -1;
    g.Box = -1;
    g.Sound = kDefaultPickSound;  // the file keeps no sound; the item's fall sound is another
    g.DropTick = 0;
    g.Serial = 0;
    items.push_back(g);
  }
}

bool SaveGroundItems(GameSession& game, const std::string& map_name,
                     std::span<const GroundItem> items) {
  if (!GameRoot) return false;
  std::string error;
  GameRoot->MakeDirs(HeroFolder(game.HeroIndex), &error);
  const std::string name = GroundItemFileName(game.HeroIndex, map_name);
  if (!GameRoot->WriteAll(name, BuildGroundItems(KeptGroundItems(items)), &error)) {
    platform::LogProblem("data: %s was not saved: %s\n", name.c_str(), error.c_str());
    return false;
  }
  return true;
}

void LoadGroundItems(GameSession& game, const std::string& map_name,
                     std::vector<GroundItem>& items) {
  const std::string name = GroundItemFileName(game.HeroIndex, map_name);
  if (!GameRoot || !GameRoot->Exists(name)) return;
  std::string error;
  auto bytes = GameRoot->ReadAll(name, &error);
  if (!bytes) {
    platform::LogProblem("data: %s; not read\n", error.c_str());
    return;
  }
  error.clear();
  auto read = ParseGroundItems(*bytes, &error);
  if (!error.empty()) {
    platform::LogProblem("data: %s %s; not read\n", name.c_str(), error.c_str());
    return;
  }
  RestoreGroundItems(read, items);
}

void DeleteGroundItems(int hero_index) {
  if (!GameRoot) return;
  for (const std::string& f : GameRoot->List(HeroFolder(hero_index) + "\\*.ITM"))
    GameRoot->Remove(HeroFolder(hero_index) + "\\" + f);
}
