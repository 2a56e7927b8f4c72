#pragma once
// The cells of each map the hero has seen, for the area map's fog: kept by the game session and
// saved beside the save game as one more file of its set (the older files keep their bytes).
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

// One map's seen cells, one byte a cell (0 unseen), row after row.
struct SeenCells {
  int Cols = 0, Rows = 0;
  std::vector<uint8_t> Cells;
  // Resizes to the map's grid; a grid of another size (an edited map) starts unseen.
  void Fit(int cols, int rows);
  bool Seen(int cx, int cy) const {
    return cx >= 0 && cy >= 0 && cx < Cols && cy < Rows &&
           Cells[static_cast<size_t>(cy) * static_cast<size_t>(Cols) + static_cast<size_t>(cx)];
  }
  // Marks the cells of the rectangle (clipped to the grid); true when one was new.
  bool Mark(int left, int top, int right, int bottom);
  // The share of the grid seen, 0 to 1.
  double Fraction() const;
};

// By map name, upper-cased: the game's map names are compared without regard to case.
using SeenMaps = std::map<std::string, SeenCells>;
std::string SeenKey(const std::string& map_name);

// "Save\Panda\Seen.dat" or "Save\Falcon\Seen.dat".
std::string SeenFileName(int hero_index);
// The file: "SEEN", a u32 map count, then per map a 16-byte NUL-padded name, u16 columns,
// u16 rows and the cells as bits, row after row, low bit first.
std::vector<uint8_t> BuildSeenFile(const SeenMaps& maps);
// False (with what is wrong, `maps` untouched) when the bytes are not such a file.
bool ParseSeenFile(std::span<const uint8_t> bytes, SeenMaps& maps, std::string* error);
