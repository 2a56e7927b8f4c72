#pragma once
// What the things on a map are: each placed object, person, effect, door and event as one row,
// the name the tables give a person's id (a person of NAME_ID or a monster, and which), the
// script section that runs it and whether the map's scripts hold it, and what looks wrong
// (a door or event no script handles, an id used twice, a monster's id in a town).
#include <map>
#include <string>
#include <vector>

class TMAP;

namespace editor {

enum class ThingKind { kNone, kObject, kPerson, kEffect, kDoor, kEvent };

// One thing of the map: Index is the object's, person's or effect's place in its list, or the
// door's or event's number; (X, Y) the map point it stands at (a door's or event's first cell).
struct Thing {
  ThingKind Kind = ThingKind::kNone;
  int Index = -1;
  int X = 0, Y = 0;
  bool operator==(const Thing&) const = default;
};

// What the game root says of the map's people and sections, read afresh when asked so that a
// script edited beside the editor is seen at once. Names are UTF-8.
struct MapLore {
  std::map<int, std::string> People, Monsters;
  std::string ManScript, DoorScript, MapScript;  // unscrambled text, empty when missing
  std::string MapName;
  bool Dungeon = false;
  static MapLore Read(const std::string& map_name);
  // The doors the map's own section of its map script sets (setdoor N ...).
  bool SetsDoor(int n) const;
  bool HasSection(const std::string& script, const std::string& header_prefix) const;
};

// Everything on the map in list order: objects, people, effects, then each door and event
// number once.
std::vector<Thing> ListThings(const TMAP& map);

struct ThingReport {
  std::vector<std::string> Lines;  // the properties box, UTF-8
  std::string Warning;             // empty when nothing looks wrong
  std::string Title;               // one line for the list of everything
};
ThingReport Describe(const TMAP& map, const MapLore& lore, const Thing& thing);

}  // namespace editor
