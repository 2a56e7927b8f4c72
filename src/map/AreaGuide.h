#pragma once
// What tells a player where they are and where to go: the area's name as they enter a map, the
// sign over a person who has something to say about a quest, and the area map on Tab (the floor
// small, the hero, the exits seen, the marked people, fog over the rest). The map calls it at
// its frame's steps; what the hero has seen is the game session's, so that a save keeps it.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Texture.h"

class TMAP;
struct GameSession;
class HumanAnm;

// How long the area's name stays, and how long it takes to come and to go.
constexpr uint32_t kBannerMs = 3500;
constexpr uint32_t kBannerFadeMs = 500;
// The line under the area map that says how to close it.
constexpr int kAreaMapHintMessage = 40100;

// A quest command of a person's talk section: it gives (add) or closes (sub) a quest entry.
struct QuestStep {
  bool Adds = false;
  int32_t Quest = 0;
  // The item (type code) an enclosing "if hasitem" asks for, 0 for none: a step that waits for
  // a find says nothing until it is in the bag.
  int32_t NeedsItem = 0;
};
// The quest steps of each talk section of a _MAN script, by (person, counter).
using QuestSections = std::map<std::pair<int, int>, std::vector<QuestStep>>;
// Reads the sections "[MAN id counter]" of a script's text (Big5, unscrambled) and the quest
// commands in each: what the person may do about a quest when talked to. Of the conditions
// around them only "if hasitem" is kept; under any other a step counts as if it would run.
QuestSections ReadQuestSections(const std::string& text);
// True when talking now would give a quest the log lacks, or close one it holds with the item
// it waits for in the bag: the person has something to say for an open quest (or one about to
// open).
bool HasQuestWord(const std::vector<QuestStep>& steps, const GameSession& game);

// A marked person as the screen shows them.
struct QuestMarker {
  int Id = 0;
  float X = 0, Y = 0;  // the person's foot on the map
};

// One exit of the map: a door cell the hero has seen (the area map draws these).
struct ExitCell {
  int CellX = 0, CellY = 0, Door = 0;
};

class AreaGuide {
 public:
  AreaGuide();
  ~AreaGuide();
  AreaGuide(const AreaGuide&) = delete;
  AreaGuide& operator=(const AreaGuide&) = delete;

  // After the hero's step: a new map starts its banner and reads its people's quest sections;
  // the cells in view become seen.
  void Frame(TMAP& map);
  // After the world: the signs over marked people in view.
  void DrawMarkers(TMAP& map);
  // Over the world, under the panels: the area's name while it lasts.
  void DrawBanner(TMAP& map);
  // Over everything but the cursor: the area map while it is open.
  void DrawAreaMap(TMAP& map);

  void ToggleMap() { MapOpen = !MapOpen; }
  bool MapOpen = false;

  // The people on the map with something to say, in actor order.
  std::vector<QuestMarker> Markers(const TMAP& map) const;
  // The exits the hero has seen on this map, one cell each (the door's cell nearest its middle).
  std::vector<ExitCell> KnownExits(const TMAP& map) const;
  // The banner's text (as the message file gives it) and the ms it has left, 0 when none.
  const std::string& BannerText() const { return banner_text_; }
  uint32_t BannerLeft(uint32_t now) const;
  // The `banner`, `markers` and `area_map` keys of the --state dump (each line ends ",\n").
  std::string StateJson(const TMAP& map) const;

 private:
  void EnterMap(TMAP& map);
  std::string map_name_;
  std::string banner_text_;
  // 0 until the banner is first drawn (a map entered behind an opening script waits for it).
  uint32_t banner_start_ = 0;
  bool banner_due_ = false;
  QuestSections quests_;
  // The area map's picture: the floor shrunk, rebuilt when the map changes.
  std::vector<uint32_t> floor_;
  int floor_cols_ = 0, floor_rows_ = 0;
  std::unique_ptr<platform::Texture> picture_;
  size_t picture_seen_ = static_cast<size_t>(-1);
};
