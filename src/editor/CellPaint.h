#pragma once
// The five layers of the cell grid the editor paints, and the painting itself: one field of
// every cell of a rectangle is written, the cell's other bits are kept.
#include <cstdint>
#include <span>

namespace editor {

enum CellLayer : int {
  LAYER_NONE = 0,
  LAYER_BLOCK = 1,
  LAYER_SOUND = 2,
  LAYER_DOOR = 3,
  LAYER_REGION = 4,
  LAYER_EVENT = 5,
};

// A rectangle of cells, both corners included, in any order.
struct CellRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// The largest value a layer's field holds (what its input box accepts).
int LayerMax(CellLayer layer);
// The layer's value in a cell (block: 0 or 1).
int LayerValue(CellLayer layer, uint32_t cell);
// The cell with the layer's field replaced by `value`.
uint32_t WithLayerValue(CellLayer layer, uint32_t cell, int value);

// Writes `value` into the layer's field of every cell of the rectangle that lies on the grid
// (the rest is clipped away); returns how many cells changed.
int PaintCells(std::span<uint32_t> grid, int width, int height, CellRect rect, CellLayer layer,
               int value);

}  // namespace editor
