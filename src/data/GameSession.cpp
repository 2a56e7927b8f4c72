#include "data/GameSession.h"

#include <algorithm>
#include <cstring>

#include "data/Tables.h"

namespace {
// The save game, block by block in file order: each block is the raw image of its record.
template <class Session>
auto SaveBlocks(Session& s) {
  using Byte = std::conditional_t<std::is_const_v<Session>, const uint8_t, uint8_t>;
  auto bytes = [](auto& record) {
    return std::span<Byte>(reinterpret_cast<Byte*>(&record), sizeof record);
  };
  return std::array{bytes(s.Town), bytes(s.Return), bytes(s.Hero),
                    bytes(s.Bag),  bytes(s.Manci),  bytes(s.Boxes)};
}
constexpr size_t kRecordBytes = 28 + 28 + sizeof(CharInfoRec) + sizeof(PackBagRec) +
                                sizeof(int32_t) * kManciCount + sizeof(int32_t) * kBoxSlots;
// The monster table follows the records: all its rows, whether the file filled them or not.
constexpr size_t kMonsterBytes = kMonsterRows * 164;
static_assert(kRecordBytes + kMonsterBytes == kSaveSize);
}  // namespace

std::vector<uint8_t> GameSession::BuildSave(const GameTables& tables) const {
  std::vector<uint8_t> out(kSaveSize, 0);
  size_t at = 0;
  for (std::span<const uint8_t> block : SaveBlocks(*this)) {
    std::copy(block.begin(), block.end(), out.begin() + static_cast<ptrdiff_t>(at));
    at += block.size();
  }
  if (tables.MonsterBytes.size() == kMonsterBytes)
    std::copy(tables.MonsterBytes.begin(), tables.MonsterBytes.end(),
              out.begin() + static_cast<ptrdiff_t>(at));
  return out;
}

bool GameSession::ParseSave(std::span<const uint8_t> bytes, GameTables& tables,
                            std::string* error) {
  if (bytes.size() != kSaveSize) {
    if (error)
      *error = "holds " + std::to_string(bytes.size()) + " bytes, not " + std::to_string(kSaveSize);
    return false;
  }
  size_t at = 0;
  for (std::span<uint8_t> block : SaveBlocks(*this)) {
    std::memcpy(block.data(), bytes.data() + at, block.size());
    at += block.size();
  }
  Town.MapName[15] = Return.MapName[15] = 0;
  tables.MonsterBytes.assign(bytes.begin() + static_cast<ptrdiff_t>(at), bytes.end());
  RefreshMonsters(tables);
  // Counts and item indexes from the file are kept inside what the game can use.
  if (Bag.QuestCount < 0 || Bag.QuestCount > 128) Bag.QuestCount = 0;
  // An unknown item is dropped with every cell it covered; a covered cell whose top-left no
  // longer holds an item would stay taken for ever.
  for (int32_t& c : Bag.Cells)
    if (c >= 0 && !ItemAt(c)) c = -1;
  for (int32_t& c : Bag.Cells)
    if (c <= -100) {
      const int32_t top = -c - 100;
      if (top >= kBagCells || Bag.Cells[top] < 0) c = -1;
    }
  return true;
}

const std::vector<GroundItem>* GameSession::LeftFloor(const std::string& map_name) const {
  const auto it = Floors.find(map_name);
  return it == Floors.end() ? nullptr : &it->second;
}
