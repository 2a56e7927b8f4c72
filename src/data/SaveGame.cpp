#include "data/SaveGame.h"

#include <cstdio>
#include <cstring>

#include "data/BoxState.h"
#include "data/CharPoints.h"
#include "data/PackBag.h"
#include "data/Tables.h"
#include "platform/Endian.h"
#include "platform/GameFiles.h"

using namespace platform;

LocationRec TownRec, DungeonRec, ReturnRec;
int32_t mapci = 0;
int32_t manci[kManciCount] = {};

namespace {
constexpr size_t kManciAt = 1424, kBoxAt = 17424, kMonstersAt = 25424;
static_assert(kMonstersAt + kMonsterRows * 164 == kSaveSize);

std::string HeroFolder(int hero_index) {
  return hero_index == 1 ? "Save\\Falcon" : "Save\\Panda";
}
}  // namespace

std::string SaveFileName(int hero_index) {
  return HeroFolder(hero_index) + ".SAV";
}

std::string GroundItemFileName(int hero_index, const std::string& map_name) {
  return HeroFolder(hero_index) + "\\" + map_name + ".ITM";
}

std::vector<uint8_t> BuildSave() {
  std::vector<uint8_t> out(kSaveSize, 0);
  std::memcpy(out.data(), &TownRec, 28);
  std::memcpy(out.data() + 28, &ReturnRec, 28);
  std::memcpy(out.data() + 56, &CharInfo, 100);
  std::memcpy(out.data() + 156, &Bag, sizeof Bag);
  std::memcpy(out.data() + kManciAt, manci, sizeof manci);
  std::memcpy(out.data() + kBoxAt, BoxCI, sizeof(int32_t) * kBoxSlots);
  if (Data.MonsterBytes.size() == kMonsterRows * 164)
    std::memcpy(out.data() + kMonstersAt, Data.MonsterBytes.data(), Data.MonsterBytes.size());
  return out;
}

bool ParseSave(std::span<const uint8_t> bytes, std::string* error) {
  if (bytes.size() != kSaveSize) {
    if (error)
      *error = "holds " + std::to_string(bytes.size()) + " bytes, not " + std::to_string(kSaveSize);
    return false;
  }
  std::memcpy(&TownRec, bytes.data(), 28);
  std::memcpy(&ReturnRec, bytes.data() + 28, 28);
  TownRec.MapName[15] = ReturnRec.MapName[15] = 0;
  std::memcpy(&CharInfo, bytes.data() + 56, 100);
  std::memcpy(&Bag, bytes.data() + 156, sizeof Bag);
  std::memcpy(manci, bytes.data() + kManciAt, sizeof manci);
  std::memcpy(BoxCI, bytes.data() + kBoxAt, sizeof(int32_t) * kBoxSlots);
  Data.MonsterBytes.assign(bytes.begin() + kMonstersAt, bytes.end());
  RefreshMonsters();
  // Counts and item indexes from the file are kept inside what the game can use.
  if (Bag.QuestCount < 0 || Bag.QuestCount > 128) Bag.QuestCount = 0;
  for (int32_t& c : Bag.Cells)
    if (c >= 0 && !ItemAt(c)) c = -1;
  return true;
}

bool SaveGame() {
  if (!GameRoot) return false;
  if (CharInfo.HP == 0) CharInfo.HP = CharInfo.MaxHP;
  std::string error;
  GameRoot->MakeDirs("Save\\Panda", &error);
  GameRoot->MakeDirs("Save\\Falcon", &error);
  const auto bytes = BuildSave();
  if (!GameRoot->WriteAll(SaveFileName(HeroIndex), bytes, &error)) {
    std::fprintf(stderr, "data: %s was not saved: %s\n", SaveFileName(HeroIndex).c_str(),
                 error.c_str());
    return false;
  }
  return SavePoints();
}

bool LoadGame(int hero_index) {
  if (!GameRoot) return false;
  const std::string name = SaveFileName(hero_index);
  if (!GameRoot->Exists(name)) return false;
  std::string error;
  auto bytes = GameRoot->ReadAll(name, &error);
  if (!bytes || !ParseSave(*bytes, &error)) {
    std::fprintf(stderr, "data: %s %s; not loaded\n", name.c_str(), error.c_str());
    return false;
  }
  SetPointLimits(CharInfo.Level);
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

bool SaveGroundItems(const std::string& map_name, std::span<const GroundItem> items) {
  if (!GameRoot) return false;
  std::string error;
  GameRoot->MakeDirs(HeroFolder(HeroIndex), &error);
  const std::string name = GroundItemFileName(HeroIndex, map_name);
  if (!GameRoot->WriteAll(name, BuildGroundItems(items), &error)) {
    std::fprintf(stderr, "data: %s was not saved: %s\n", name.c_str(), error.c_str());
    return false;
  }
  return true;
}

void LoadGroundItems(const std::string& map_name, std::vector<GroundItem>& items) {
  const std::string name = GroundItemFileName(HeroIndex, map_name);
  if (!GameRoot || !GameRoot->Exists(name)) return;
  std::string error;
  auto bytes = GameRoot->ReadAll(name, &error);
  if (!bytes) return;
  error.clear();
  auto read = ParseGroundItems(*bytes, &error);
  if (!error.empty()) {
    std::fprintf(stderr, "data: %s %s; not read\n", name.c_str(), error.c_str());
    return;
  }
  for (GroundItem& g : read) {
    const ItemRec* r = ItemAt(g.Item);
    if (!r || r->NotRestored) continue;  // unknown items are dropped too
    g.Slot = -1;
    g.Box = -1;
    g.Sound = r->FallSound;
    items.push_back(g);
  }
}

void DeleteGroundItems(int hero_index) {
  if (!GameRoot) return;
  for (const std::string& f : GameRoot->List(HeroFolder(hero_index) + "\\*.ITM"))
    GameRoot->Remove(HeroFolder(hero_index) + "\\" + f);
}
