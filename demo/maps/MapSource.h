#pragma once
// A map source (demo/maps/*.map), read: the ground's cell types, the objects placed on it by
// name, the people, effects, doors and events. The painter and the map builder work from it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "map/MapFile.h"
#include "maps/Props.h"

namespace demo {

// Cell types: . grass, f lush grass, , dirt road, b sand, # cobbles, = planks, s flagstones,
// d cave earth, ~ water, X solid rock (dungeon walls).
// Soft grounds blend into each other at their edges.
bool Soft(char t);
bool Walkable(char t);
// The footstep sound of a cell type: 0 grass, 1 stone, 2 wood, 3 earth and sand.
int StepKind(char t);

struct Placed {
  const PropArt* prop;
  int cx, cy;  // footprint's top-left cell
};

struct Source {
  std::string file;
  std::string name, floor;
  int cols = 0, rows = 0;  // cells
  std::vector<char> ground;
  std::vector<uint32_t> cells;
  std::vector<Placed> placed;
  std::vector<NpcRec> people;
  std::vector<EffRec> effects;
  std::vector<bool> taken;  // cells under a footprint
  bool auto_walls = false;

  char& At(int x, int y) { return ground[static_cast<size_t>(y) * cols + x]; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < cols && y < rows; }
};

// Reads the source at `path`, placing objects from `props`. False, with "file:line: reason"
// messages in `errors`, when the source is wrong.
bool ParseSource(const std::filesystem::path& path, const std::vector<PropArt>& props, Source& s,
                 std::vector<std::string>& errors);
// Dungeon walls: every rock cell next to open ground becomes a wall block, with a face when
// the cell in front of it is open. False when the catalogue lacks the wall blocks.
bool AddWalls(Source& s, const std::vector<PropArt>& props, std::vector<std::string>& errors);

}  // namespace demo
