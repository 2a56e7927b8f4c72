#pragma once
// What the Editor's own files share and nothing outside them needs: the screen's size, the
// map folder, points and rectangles of cells, and the quoting of names in the trace and the
// state.
#include <algorithm>
#include <string>

#include "map/MapFile.h"

namespace editor {

inline constexpr const char* kMapFolder = "Data\\Map";
inline constexpr int kScreenW = 800, kScreenH = 600;
// The scratch floors a painted ground is shown from (in the map folder), taken in turn so that
// the file being written is never the one the floor has open. The editor makes them, so no
// game root ships them.
inline constexpr const char* kGroundScratch[2] = {"_Ground0.MT16", "_Ground1.MT16"};
inline std::string GroundScratchPath(int i) {
  return std::string(kMapFolder) + "\\" + kGroundScratch[i];
}

// A point on the screen, on the map or on the cell grid.
struct Point {
  int X = 0, Y = 0;
};

// A rectangle with its corners in order: Left <= Right, Top <= Bottom.
struct Box {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// The rectangle two corners given in any order span.
inline Box Between(Point a, Point b) {
  return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}

// A map pixel's row or column of cells; -1 before the map's edge, where no cell is.
inline int MapPixelToCell(int v) {
  return v >= 0 ? v / kCellSize : -1;
}

// The cell under a map pixel.
inline Point CellOf(int map_x, int map_y) {
  return {MapPixelToCell(map_x), MapPixelToCell(map_y)};
}

// Text for a JSON string: quotes and backslashes escaped, and each control byte and each byte
// past ASCII written as \u00XX, one escape per byte.
std::string JsonText(const std::string& s);

}  // namespace editor
