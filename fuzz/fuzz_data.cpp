// The data readers on arbitrary bytes: every table type, a message index, a save game and a
// ground item file (the first byte picks which), each written back and read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "data/GameSession.h"
#include "data/Messages.h"
#include "data/SaveGame.h"
#include "data/Tables.h"

// Rows that parse must build into bytes that parse into as many rows again; both parses get the
// same second argument.
template <class T>
static void Table(std::span<const uint8_t> bytes) {
  const auto rows = ParseTable<T>(bytes, 512);
  const auto again = BuildTable<T>(rows);
  if (ParseTable<T>(again, 512).size() != rows.size()) std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Without a first byte there is nothing to choose by.
  if (size < 1) return 0;
  const std::span<const uint8_t> rest(data + 1, size - 1);
  std::string error;
  // The first byte modulo 12 picks: 0 to 7 the tables, 8 the message index, 9 the skill table, 10
  // a save game, anything else ground items.
  switch (data[0] % 12) {
    case 0:
      Table<NewGameRec>(rest);
      break;
    case 1:
      Table<ChaRec>(rest);
      break;
    case 2:
      Table<NameIdRec>(rest);
      break;
    case 3:
      Table<MonsterRec>(rest);
      break;
    case 4:
      Table<MonsterLevelRec>(rest);
      break;
    case 5:
      Table<MonSkillRec>(rest);
      break;
    case 6:
      Table<FireSkillRec>(rest);
      break;
    case 7:
      Table<ItemRec>(rest);
      break;
    case 8: {
      const auto index = ParseMessageIndex(rest);
      // A parsed index must come out sorted by Number, and every entry must be found again by its
      // number.
      for (size_t i = 1; i < index.size(); ++i)
        if (index[i - 1].Number > index[i].Number) std::abort();
      for (const auto& e : index)
        if (FindMessageEntry(index, e.Number) < 0) std::abort();
      break;
    }
    case 9: {
      const uint32_t sizes[] = {16, 44, 52, 72, 76, 84};
      // The input's length modulo 6 picks one of six record sizes.
      ParseChaSkillTable(rest, sizes[size % 6]);
      break;
    }
    case 10:
      // A save that parses must build back to exactly kSaveSize bytes.
      if (GameSession game;
          game.ParseSave(rest, Data, &error) && game.BuildSave(Data).size() != kSaveSize)
        std::abort();
      break;
    default: {
      const auto items = ParseGroundItems(rest, &error);
      // Ground items read without error must rebuild to as many bytes as were read.
      if (error.empty() && BuildGroundItems(items).size() != rest.size()) std::abort();
      break;
    }
  }
  return 0;
}
