#pragma once
// Painted ground: a map's floor made from a grid of ground kinds, one kind a 32-pixel cell,
// painted into 16-bit pixels and stored as the .MT16 floor the engine reads. The grid is also
// kept as text, a row of tile names a line, beside the floor (Data\Map\<floor>.Ground), so that
// a painted floor can be painted again; meridian-tool reads the same text.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ground {

// How a kind's pixels are made.
enum class Pattern { kSoft, kCobbles, kPlanks, kFlags, kWater };

// One entry of the palette: a name for text grids, the editor's label, its colours, how it is
// drawn and the footstep sound its cells get (0 grass, 1 stone, 2 wood, 3 earth and sand).
struct Kind {
  const char* Name;
  const char* Label;  // UTF-8
  uint32_t Dark, Light;
  Pattern Look;
  int Step;
};

std::span<const Kind> Palette();
// The palette index of a name (case does not matter), -1 when there is none.
int KindByName(std::string_view name);
// Every name, comma-separated, for messages.
std::string KindNames();

constexpr int kCell = 32;
constexpr int kTile = 128;
constexpr int kCellsPerTile = kTile / kCell;
constexpr int kMinCells = 8, kMaxCells = 256;

struct Grid {
  int Cols = 0, Rows = 0;
  std::vector<uint8_t> Kinds;  // row-major palette indexes

  bool Empty() const { return Kinds.empty(); }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < Cols && y < Rows; }
  int At(int x, int y) const {
    return Kinds[static_cast<size_t>(y) * static_cast<size_t>(Cols) + static_cast<size_t>(x)];
  }
  bool operator==(const Grid&) const = default;
};

// A grid of one kind; sides are rounded up to whole floor tiles (multiples of four cells).
Grid MakeGrid(int cols, int rows, int kind);
// A side rounded up to whole floor tiles.
int WholeTiles(int cells);

// A cell rectangle, both corners included.
struct Cells {
  int Left = 0, Top = 0, Right = -1, Bottom = -1;
  bool Empty() const { return Right < Left || Bottom < Top; }
  void Add(int x, int y);
};

// Paints a square brush of `size` cells centred on (x, y); the cells that changed.
Cells Brush(Grid& g, int x, int y, int size, int kind);
// Fills the four-connected area of (x, y)'s kind with `kind`; the cells that changed.
Cells Fill(Grid& g, int x, int y, int kind);

// The text of a grid: a line a row, names separated by one space.
std::string ToText(const Grid& g);
// Reads such text (blank lines and lines from "//" on are skipped). nullopt, with
// "line N: ..." in `error`, on an unknown name, rows of unequal length or a size outside
// kMinCells..kMaxCells; sides that are no whole tiles are refused with the size they need.
std::optional<Grid> ParseText(std::string_view text, std::string* error);

// The floor's pixels (R5G6B5), Cols*32 x Rows*32; only the cells of `area` (grown by one cell,
// for the softened borders) are painted again.
void PaintPixels(const Grid& g, std::vector<uint16_t>& px, Cells area);
void PaintAll(const Grid& g, std::vector<uint16_t>& px);
// The .MT16 file of pixels w x h (multiples of 128), in 128-pixel tiles.
std::vector<uint8_t> FloorFile(std::span<const uint16_t> px, int w, int h);
// The pixels of a .MT16 file, read back: nullopt, with the reason, when it is damaged.
std::optional<std::vector<uint16_t>> ReadFloor(std::span<const uint8_t> file, int* w, int* h,
                                               std::string* error);
// The step-sound kind of a cell of the grid.
int StepOf(const Grid& g, int x, int y);

}  // namespace ground
