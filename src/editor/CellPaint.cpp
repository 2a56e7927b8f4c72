/*
 * Packs five cell layers into bit fields of one 32-bit cell and paints one layer over a rectangle.
 * FieldOf gives each layer its shift and mask. LayerValue reads a field, WithLayerValue clamps to
 * LayerMax and replaces only that field's bits, and PaintCells applies it to each on-grid cell
 * while counting real changes.
 */
#include "editor/CellPaint.h"

#include <algorithm>

#include "map/MapFile.h"

namespace editor {

namespace {
struct Field {
  int Shift;
  uint32_t Mask;
};
// Block is bit 0, sound bits 1–2, door bits 3–8, region bits 9–14, event bits 16–29; LAYER_NONE
// gets mask 0, so reads give 0 and writes keep the cell.
Field FieldOf(CellLayer layer) {
  switch (layer) {
    case LAYER_BLOCK:
      return {0, 1u};
    case LAYER_SOUND:
      return {1, 3u};
    case LAYER_DOOR:
      return {3, 63u};
    case LAYER_REGION:
      return {9, 63u};
    case LAYER_EVENT:
      return {16, 0x3FFFu};
    case LAYER_NONE:
      break;
  }
  return {0, 0u};
}
}  // namespace

int LayerMax(CellLayer layer) {
  switch (layer) {
    case LAYER_SOUND:
      return 3;
    case LAYER_DOOR:
    case LAYER_REGION:
      // The door table has 32 records; a larger number would name no door.
      return 31;
    case LAYER_EVENT:
      return 16383;
    case LAYER_BLOCK:
      return 1;
    case LAYER_NONE:
      break;
  }
  return 0;
}

int LayerValue(CellLayer layer, uint32_t cell) {
  const Field f = FieldOf(layer);
  return static_cast<int>((cell >> f.Shift) & f.Mask);
}

uint32_t WithLayerValue(CellLayer layer, uint32_t cell, int value) {
  const Field f = FieldOf(layer);
  const uint32_t v = static_cast<uint32_t>(std::clamp(value, 0, LayerMax(layer))) & f.Mask;
  // Example: sound 2 on cell 0x1 gives (0x1 & ~0x6) | (2 << 1) = 0x5.
  return (cell & ~(f.Mask << f.Shift)) | (v << f.Shift);
}

int PaintCells(std::span<uint32_t> grid, int width, int height, CellRect rect, CellLayer layer,
               int value) {
  if (layer == LAYER_NONE || width <= 0 || height <= 0 ||
      grid.size() < static_cast<size_t>(width) * static_cast<size_t>(height))
    return 0;
  // Corners are ordered, then clipped; a rectangle wholly off the grid leaves left > right and
  // paints nothing.
  const int left = std::max(0, std::min(rect.Left, rect.Right));
  const int right = std::min(width - 1, std::max(rect.Left, rect.Right));
  const int top = std::max(0, std::min(rect.Top, rect.Bottom));
  const int bottom = std::min(height - 1, std::max(rect.Top, rect.Bottom));
  int changed = 0;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) {
      uint32_t& cell =
          grid[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
      const uint32_t next = WithLayerValue(layer, cell, value);
      if (next != cell) ++changed;
      cell = next;
    }
  return changed;
}

}  // namespace editor
