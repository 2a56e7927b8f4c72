#pragma once
// The save game of each hero (one fixed-layout file), and the items left on dungeon floors
// (one small file per map). The save game and the three point files are one set, replaced all
// together or not at all, so an interrupted save never leaves a set torn between two saves.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/CharPoints.h"

struct GameSession;

// Where a change of map put the hero: the last town, the last dungeon, the portal's way back.
struct LocationRec {
  int32_t HeroIndex = 0;
  char MapName[16] = {};
  int32_t X = 0, Y = 0;
};
static_assert(sizeof(LocationRec) == 28);

// The story's counters: one per map visit (not saved) and 4000 saved ones.
constexpr int kManciCount = 4000;

// The sound of picking up an item that names none of its own.
constexpr int32_t kDefaultPickSound = 1010;

// An item lying on a map's floor.
struct GroundItem {
  int32_t X = 0, Y = 0;  // top-left point on the map
  int32_t Item = -1;     // item index
  int32_t Slot = -1;
  int32_t Sound = 0;  // pick-up sound; below 1 the default
  int32_t Box = -1;   // 1 or more: picking it up runs that box section instead
  uint32_t DropTick = 0;
  // The item's identity on its map: a pending pick-up holds this, never a place in the list,
  // which shifts as items are taken.
  uint32_t Serial = 0;
};

constexpr size_t kSaveSize = 109392;

// "Save\Panda.SAV" or "Save\Falcon.SAV".
std::string SaveFileName(int hero_index);
std::string GroundItemFileName(int hero_index, const std::string& map_name);

// The bounds of the numbers a save just parsed hands to the hero's arithmetic, checked by
// loading (which repairs them with a line) and by `meridian-tool check` (which fails the file).
std::vector<FieldCheck> SavedValueChecks(GameSession& game);

// The save writer asks after each of its steps, by name, whether to stop there as a crash
// would; true leaves everything as it is at that moment. Only tests stop a save.
struct SaveSteps {
  virtual ~SaveSteps() = default;
  virtual bool FailAt(const std::string& step) = 0;
};

// Writes the hero's save game, point files and the floors of the dungeons left since the last
// save as one set; HP 0 is saved as full. False (with a line, the old set whole on disk) when
// the set could not be written: the session keeps everything for the next try.
bool SaveGame(GameSession& game, SaveSteps* steps = nullptr);

// Replaces files of Save\ as one set: every new content is written and flushed beside its
// file first, then a journal names the set, then each file is replaced, then the journal goes.
// `removed` names files of the old set that the new one no longer has. False, with a message,
// when the old set is still the whole of what is on disk or when the journal is left for
// RecoverSaveSet to finish.
bool WriteSaveSet(std::span<const SaveFileImage> files, std::span<const std::string> removed = {},
                  SaveSteps* steps = nullptr);
// At start-up: a journal left by an interrupted save completes its set; without one, the
// temporary files of a save that never reached its journal are removed.
void RecoverSaveSet();
// Reads a hero's save game; a missing or damaged one leaves every record as it was.
bool LoadGame(GameSession& game, int hero_index);

std::vector<uint8_t> BuildGroundItems(std::span<const GroundItem> items);
std::vector<GroundItem> ParseGroundItems(std::span<const uint8_t> bytes, std::string* error);
// The items that may lie there again on the next visit: scripted items (slot 0 or more) are
// placed anew by the map's script, so they are left out.
std::vector<GroundItem> KeptGroundItems(std::span<const GroundItem> items);
// Those items as they come back from a saved floor: known items that may be restored, with no
// slot, box or sound of their own.
void RestoreGroundItems(std::span<const GroundItem> saved, std::vector<GroundItem>& items);
// Writes the map's floor file alone, outside any save set.
bool SaveGroundItems(GameSession& game, const std::string& map_name,
                     std::span<const GroundItem> items);
// Appends the map's saved items (those whose item may come back) to `items`.
void LoadGroundItems(GameSession& game, const std::string& map_name,
                     std::vector<GroundItem>& items);
void DeleteGroundItems(int hero_index);
