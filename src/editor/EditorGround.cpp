// Painted ground: a new floor of a chosen size, painted from the palette with a brush or a
// flood fill, shown at once from a scratch floor file, undone like every other edit, and saved
// with the map as <MAP>.MT16 beside the grid's text <MAP>.Ground.
#include <algorithm>

#include "anim/AStar.h"
#include "editor/Editor.h"
#include "editor/EditorShared.h"
#include "gfx/Draw.h"
#include "platform/GameFiles.h"
#include "platform/Mouse.h"
#include "platform/Trace.h"

namespace editor {

namespace {

// The palette panel at the screen's right edge: the kinds, then the tools.
constexpr int kPanelLeft = 620, kPanelTop = 8, kPanelRow = 30;
constexpr uint32_t kPanelBack = 0xC0202838u, kChosen = 0xFFFFE070u, kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBrushOutline = 0x80FFFFFFu;

struct Tool {
  const char* Label;
  int Brush;  // 0: the fill
};
constexpr Tool kTools[] = {{"筆刷 1x1", 1}, {"筆刷 3x3", 3}, {"筆刷 5x5", 5}, {"填充", 0}};
constexpr const char* kNewGroundLabel = "新地面大小";

int Rows() {
  return static_cast<int>(ground::Palette().size() + std::size(kTools)) + 1;
}

std::string GroundName(const std::string& floor) {
  return std::string(kMapFolder) + "\\" + floor + ".Ground";
}

}  // namespace

// Rejects a kind outside the palette before the snapshot is taken, so a bad kind leaves no undo
// step; the snapshot is pushed only at the end, so one undo brings back the old grid size, cells,
// floor name and ground together.
bool Editor::NewGround(int cols, int rows, int kind) {
  if (kind < 0 || static_cast<size_t>(kind) >= ground::Palette().size()) return false;
  Snapshot before = Take();
  ground::Grid g = ground::MakeGrid(cols, rows, kind);
  // The cells keep their values where they still lie on the map.
  std::vector<uint32_t> cells(static_cast<size_t>(g.Cols) * static_cast<size_t>(g.Rows), 0);
  // Only the overlap is copied: going from a 20 x 15 map to a 10 x 30 ground keeps the 10 x 15
  // corner, and every other cell starts at 0.
  for (int y = 0; y < std::min(g.Rows, map_.GridHeight); ++y)
    for (int x = 0; x < std::min(g.Cols, map_.GridWidth); ++x)
      cells[static_cast<size_t>(y) * static_cast<size_t>(g.Cols) + static_cast<size_t>(x)] =
          map_.CellAt(x, y);
  Ground = std::move(g);
  map_.GridWidth = Ground.Cols;
  map_.GridHeight = Ground.Rows;
  map_.Grid = std::move(cells);
  // The floor takes the map's name, which is the name GroundFiles saves the painted floor under.
  SetField(map_.Header.FloorName, map_.MapName());
  map_.CameraX = map_.CameraY = 0;
  // An empty pixel buffer has the wrong size, so ShowGround repaints every cell.
  ground_px_.clear();
  ShowGround({0, 0, Ground.Cols - 1, Ground.Rows - 1});
  // With an empty "before", every cell counts as changed and gets its kind's sound, plus BLOCK for
  // water.
  CellsFromGround({0, 0, Ground.Cols - 1, Ground.Rows - 1}, {});
  GridChanged();
  Push(std::move(before));
  Dirty = true;
  TraceEvent("editor", ", \"operation\": \"ground\", \"cols\": " + std::to_string(Ground.Cols) +
                           ", \"rows\": " + std::to_string(Ground.Rows));
  Report(true, "新地面 " + std::to_string(Ground.Cols) + " x " + std::to_string(Ground.Rows) +
                   " 格（" + ground::Palette()[static_cast<size_t>(kind)].Label + "）");
  return true;
}

// A drag calls StrokeAt many times between BeginStroke and EndStroke, and the whole drag becomes
// one undo step.
void Editor::BeginStroke() {
  stroke_before_ = Take();
  stroking_ = true;
}

void Editor::StrokeAt(int cell_x, int cell_y) {
  if (Ground.Empty() || !Ground.Inside(cell_x, cell_y)) return;
  // The copy lets CellsFromGround touch only cells whose kind really changed and see which of them
  // were water.
  const ground::Grid before = Ground;
  const ground::Cells changed = GroundFill
                                    ? ground::Fill(Ground, cell_x, cell_y, GroundKind)
                                    : ground::Brush(Ground, cell_x, cell_y, BrushSize, GroundKind);
  // Painting a kind over itself, or filling a region that already has it, changes nothing, so
  // nothing is redrawn.
  if (changed.Empty()) return;
  CellsFromGround(changed, before);
  ShowGround(changed);
}

void Editor::EndStroke() {
  stroking_ = false;
  // No BeginStroke means there is no snapshot to push; a stroke that left the ground as it was
  // pushes no step and leaves Dirty alone.
  if (!stroke_before_) return;
  Snapshot before = std::move(*stroke_before_);
  stroke_before_.reset();
  if (before.Ground == Ground) return;
  Push(std::move(before));
  Dirty = true;
  TraceEvent("editor", ", \"operation\": \"paint_ground\", \"kind\": \"" +
                           std::string(ground::Palette()[static_cast<size_t>(GroundKind)].Name) +
                           "\", \"fill\": " + (GroundFill ? "true" : "false"));
}

// A single click is a whole stroke of its own.
void Editor::PaintGround(int cell_x, int cell_y) {
  BeginStroke();
  StrokeAt(cell_x, cell_y);
  EndStroke();
}

// The area's bounds are inclusive, and cells outside either the ground or the map's grid are
// skipped.
void Editor::CellsFromGround(ground::Cells area, const ground::Grid& before) {
  // Each kind sounds as it looks; water is not walked on, and land painted over water is.
  for (int y = area.Top; y <= area.Bottom; ++y)
    for (int x = area.Left; x <= area.Right; ++x) {
      if (!Ground.Inside(x, y) || x >= map_.GridWidth || y >= map_.GridHeight) continue;
      const int kind = Ground.At(x, y);
      const bool had = !before.Empty() && before.Inside(x, y);
      // Cells whose kind is unchanged are left alone, so sound or BLOCK values set on them by hand
      // survive a repaint.
      if (had && before.At(x, y) == kind) continue;
      const ground::Kind& k = ground::Palette()[static_cast<size_t>(kind)];
      uint32_t& cell = map_.Grid[static_cast<size_t>(y) * static_cast<size_t>(map_.GridWidth) +
                                 static_cast<size_t>(x)];
      cell = WithLayerValue(LAYER_SOUND, cell, k.Step);
      const bool water = k.Look == ground::Pattern::kWater;
      const bool was_water =
          had && ground::Palette()[before.At(x, y)].Look == ground::Pattern::kWater;
      // Water sets BLOCK to 1, and land over former water clears it; land over land keeps whatever
      // BLOCK the cell had.
      if (water)
        cell = WithLayerValue(LAYER_BLOCK, cell, 1);
      else if (was_water)
        cell = WithLayerValue(LAYER_BLOCK, cell, 0);
    }
  // The BLOCK layer may have changed, so the path finder has to hear of it.
  map_.PathFinder.GridChanged();
}

void Editor::ShowGround(ground::Cells changed) {
  ++edits_;
  if (Ground.Empty() || !GameRoot) return;
  // The buffer holds kCell x kCell pixels per cell; any other size, such as the cleared buffer
  // after a new ground, widens the repaint to the whole ground.
  if (ground_px_.size() !=
      static_cast<size_t>(Ground.Cols) * Ground.Rows * ground::kCell * ground::kCell)
    changed = {0, 0, Ground.Cols - 1, Ground.Rows - 1};
  ground::PaintPixels(Ground, ground_px_, changed);
  // Flipping the low bit makes each write go to the other of two scratch paths in turn.
  ground_scratch_ ^= 1;
  const std::string scratch = GroundScratchPath(ground_scratch_);
  std::string error;
  // On failure the grid keeps its new kinds and only the status line says the picture could not be
  // shown.
  if (!GameRoot->WriteAll(
          scratch,
          ground::FloorFile(ground_px_, Ground.Cols * ground::kCell, Ground.Rows * ground::kCell),
          &error) ||
      !map_.LoadM16Floor(scratch))
    Report(false, "無法顯示地面︰" + error);
}

void Editor::RestoreGround(const Snapshot& s) {
  // The floor name is compared too, so undoing a NewGround that reused the same grid still
  // restores the old floor's name.
  const bool same_floor = FieldText(map_.Header.FloorName) == s.FloorName;
  if (s.Ground == Ground && same_floor) return;
  SetField(map_.Header.FloorName, s.FloorName);
  // With no painted ground in the snapshot, the floor is read again from its own .MT16 file.
  if (s.Ground.Empty()) {
    Ground = {};
    ground_px_.clear();
    map_.LoadM16Floor(MapPath(s.FloorName + ".MT16"));
    return;
  }
  ground::Cells diff;
  // Same size: only the differing cells are repainted. Any other size clears the pixels so the
  // whole ground is painted anew.
  if (s.Ground.Cols == Ground.Cols && s.Ground.Rows == Ground.Rows) {
    for (int y = 0; y < Ground.Rows; ++y)
      for (int x = 0; x < Ground.Cols; ++x)
        if (s.Ground.At(x, y) != Ground.At(x, y)) diff.Add(x, y);
  } else {
    diff = {0, 0, s.Ground.Cols - 1, s.Ground.Rows - 1};
    ground_px_.clear();
  }
  Ground = s.Ground;
  ShowGround(diff);
}

void Editor::LoadGroundOf(const std::string& floor) {
  // Clearing first means any failure below leaves the map with no paintable ground.
  Ground = {};
  ground_px_.clear();
  if (!GameRoot) return;
  // A floor painted here before: its grid and its pixels are taken up again when both agree
  // with the floor the map shows.
  auto text = GameRoot->ReadAll(GroundName(floor));
  auto file = GameRoot->ReadAll(MapPath(floor + ".MT16"));
  if (!text || !file) return;
  std::string error;
  auto grid = ground::ParseText(std::string(text->begin(), text->end()), &error);
  int w = 0, h = 0;
  auto px = ground::ReadFloor(*file, &w, &h, &error);
  // Both files must parse, and the picture must match the grid: a 40 x 30 grid needs a floor
  // 40·kCell by 30·kCell pixels wide and high.
  if (!grid || !px || w != grid->Cols * ground::kCell || h != grid->Rows * ground::kCell) {
    Report(false, GroundName(floor) + " 與地面不符，地面不能再繪製︰" + error);
    return;
  }
  Ground = std::move(*grid);
  ground_px_ = std::move(*px);
}

// Returns the pixel floor and the grid text under the given name, or nothing when no ground is
// painted; PlayHere passes the scratch name here.
std::vector<FileToSave> Editor::GroundFiles(const std::string& floor) const {
  if (Ground.Empty()) return {};
  const std::string text = ground::ToText(Ground);
  return {{MapPath(floor + ".MT16"),
           ground::FloorFile(ground_px_, Ground.Cols * ground::kCell, Ground.Rows * ground::kCell)},
          {GroundName(floor), std::vector<uint8_t>(text.begin(), text.end())}};
}

// Clicks outside the panel return false and are left to the caller. The row is (y − 8) / 30, so y
// = 75 falls in row 2.
bool Editor::GroundPanelClick(int x, int y) {
  if (x < kPanelLeft || y < kPanelTop || y >= kPanelTop + Rows() * kPanelRow) return false;
  const int row = (y - kPanelTop) / kPanelRow;
  const int kinds = static_cast<int>(ground::Palette().size());
  if (row < kinds) {
    GroundKind = row;
  } else if (row < kinds + static_cast<int>(std::size(kTools))) {
    const Tool& t = kTools[row - kinds];
    GroundFill = t.Brush == 0;
    // Choosing the fill keeps the last brush size, so that brush is ready when a brush row is
    // clicked again.
    if (t.Brush) BrushSize = t.Brush;
  } else {
    // The proposed width is the painted ground's, or the map grid's when nothing is painted yet.
    OpenInput(INPUT_GROUND_COLS, "輸入地圖格寬︰8 - 256",
              std::to_string(Ground.Empty() ? map_.GridWidth : Ground.Cols), 3, true,
              ground::kMinCells, ground::kMaxCells);
  }
  return true;
}

void Editor::DrawGroundPanel() {
  const int kinds = static_cast<int>(ground::Palette().size());
  DrawColourBox(kPanelLeft, 0, kScreenW - kPanelLeft, kPanelTop * 2 + Rows() * kPanelRow,
                kPanelBack);
  for (int row = 0; row < Rows(); ++row) {
    const float top = static_cast<float>(kPanelTop + row * kPanelRow);
    // A kind row is lit when it is the chosen kind, the fill row when filling, and a brush row
    // only when not filling and its size matches; the new-ground row is never lit.
    const bool chosen = row < kinds ? row == GroundKind
                        : row < kinds + static_cast<int>(std::size(kTools))
                            ? (kTools[row - kinds].Brush == 0
                                   ? GroundFill
                                   : !GroundFill && kTools[row - kinds].Brush == BrushSize)
                            : false;
    if (chosen)
      DrawColourBox(kPanelLeft + 2, top, kScreenW - kPanelLeft - 4, kPanelRow - 2, kChosen);
    std::string label;
    if (row < kinds) {
      const ground::Kind& k = ground::Palette()[static_cast<size_t>(row)];
      // The kind's dark and light colours, made opaque, are shown side by side as swatches.
      DrawColourBox(kPanelLeft + 6, top + 3, 22, kPanelRow - 8, 0xFF000000u | k.Dark);
      DrawColourBox(kPanelLeft + 28, top + 3, 22, kPanelRow - 8, 0xFF000000u | k.Light);
      label = k.Label;
    } else if (row < kinds + static_cast<int>(std::size(kTools))) {
      label = kTools[row - kinds].Label;
    } else {
      label = kNewGroundLabel;
    }
    if (map_.FontA) {
      platform::RECT r{kPanelLeft + 58, static_cast<int>(top), kScreenW - 4,
                       static_cast<int>(top) + kPanelRow - 2};
      // Labels are converted to Big5 before drawing, and the lit row is drawn black on the
      // highlight.
      map_.FontA->DrawTextA(Big5(label.c_str()).c_str(), -1, &r,
                            platform::DT_LEFT | platform::DT_VCENTER | platform::DT_SINGLELINE,
                            chosen ? 0xFF000000u : kWhite);
    }
  }
  // The brush's cells under the mouse.
  if (!Ground.Empty() && ::MouseX < kPanelLeft) {
    const Point c = CellOf(map_.MouseMapX, map_.MouseMapY);
    // from centres the square on the cell: size 5 gives from = −2, covering c−2 to c+2, and the
    // fill shows a single cell.
    const int size = GroundFill ? 1 : BrushSize, from = -(size - 1) / 2;
    const float x = static_cast<float>((c.X + from) * kCellSize - map_.CameraX);
    const float y = static_cast<float>((c.Y + from) * kCellSize - map_.CameraY);
    const float side = static_cast<float>(size * kCellSize);
    // Four bars 2 pixels thick frame the square.
    DrawColourBox(x, y, side, 2, kBrushOutline);
    DrawColourBox(x, y + side - 2, side, 2, kBrushOutline);
    DrawColourBox(x, y, 2, side, kBrushOutline);
    DrawColourBox(x + side - 2, y, 2, side, kBrushOutline);
  }
}

}  // namespace editor
