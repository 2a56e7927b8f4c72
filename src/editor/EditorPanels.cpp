// The editor's pictures of the selection and of the whole map: the frames round selected
// things and cells, the properties box of the focused thing, the list of everything on the
// map, the whole map zoomed out and the minimap in the corner.
#include <algorithm>
#include <cstdio>

#include "editor/Editor.h"
#include "editor/EditorShared.h"
#include "editor/MapExport.h"
#include "gfx/Draw.h"
#include "gfx/Texture.h"
#include "platform/Big5.h"
#include "platform/Mouse.h"

namespace editor {

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kPanelBack = 0xD0102040u;
constexpr uint32_t kSelectedFrame = 0xFF40FFFFu;
constexpr uint32_t kFocusFrame = 0xFFFFFF40u;
constexpr uint32_t kDragFill = 0x3040FFFFu;
constexpr uint32_t kCellSelFill = 0x4000FF80u;
constexpr uint32_t kWarnColour = 0xFFFF7070u;
constexpr uint32_t kRowHover = 0x804060C0u;
constexpr uint32_t kPersonDot = 0xFFFF4040u;
constexpr uint32_t kDoorDot = 0xFF40A0FFu;
constexpr uint32_t kEventDot = 0xFFFFE040u;
constexpr uint32_t kCameraFrame = 0xFFFFFFFFu;
// Text is drawn left-aligned, vertically centred, on a single line.
constexpr uint32_t kLeftLine = platform::DT_LEFT | platform::DT_VCENTER | platform::DT_SINGLELINE;

// The properties box's place, the list's rows, the overview's room and the minimap's side.
constexpr int kPropsLeft = 8, kPropsTop = 8, kPropsWidth = 500, kPropsRow = 22;
// The list shows up to 20 rows of 22 points, under a header row.
constexpr int kListLeft = 60, kListTop = 40, kListWidth = 680, kListRow = 22, kListRows = 20;
// Under the overview: its caption, then the editor's message and status lines.
constexpr int kOverviewW = kScreenW, kOverviewH = kScreenH - 80, kCaptionRow = 26;
constexpr int kMinimapSide = 160, kMinimapMargin = 8;
// While the minimap is shown its picture is made again at most this often.
constexpr uint32_t kMinimapRefreshMs = 1000;

// An outline of four 2-point bars, all drawn inside the given box.
void Frame(float x, float y, float w, float h, uint32_t colour) {
  DrawColourBox(x, y, w, 2, colour);
  DrawColourBox(x, y + h - 2, w, 2, colour);
  DrawColourBox(x, y, 2, h, colour);
  DrawColourBox(x + w - 2, y, 2, h, colour);
}

// Expands a 16-bit 5-6-5 pixel to opaque 32-bit ARGB, scaling each channel to 0-255. For example,
// 0xF800 has red 31, which scales to 255, giving 0xFFFF0000.
uint32_t Argb(uint16_t p) {
  const uint32_t r = (p >> 11) & 31u, g = (p >> 5) & 63u, b = p & 31u;
  return 0xFF000000u | (r * 255 / 31) << 16 | (g * 255 / 63) << 8 | (b * 255 / 31);
}

}  // namespace

// Draws in screen space by subtracting the camera from map positions. People are framed at their
// ScreenX and ScreenY as they are, without subtracting the camera.
void Editor::DrawSelection() {
  const float cx = static_cast<float>(map_.CameraX), cy = static_cast<float>(map_.CameraY);
  if (SelCells) {
    const CellRect& r = *SelCells;
    // The cell rectangle is inclusive at both ends: Left 2 to Right 4 covers 3 cells, starting at
    // 2 * kCellSize.
    DrawColourBox(static_cast<float>(r.Left * kCellSize) - cx,
                  static_cast<float>(r.Top * kCellSize) - cy,
                  static_cast<float>((r.Right - r.Left + 1) * kCellSize),
                  static_cast<float>((r.Bottom - r.Top + 1) * kCellSize), kCellSelFill);
  }
  for (const int i : SelObjects) {
    // Out-of-range indices are skipped.
    if (i < 0 || static_cast<size_t>(i) >= map_.Content.Objects.size()) continue;
    const TMapObj& m = *map_.Content.Objects[static_cast<size_t>(i)];
    // The focused object gets the focus colour instead of the selected one.
    const bool focus = Focus.Kind == ThingKind::kObject && Focus.Index == i;
    Frame(m.X - cx, m.Y - cy, m.Obj.Width, m.Obj.High, focus ? kFocusFrame : kSelectedFrame);
  }
  for (const int i : SelPeople) {
    if (i < 0 || static_cast<size_t>(i) >= map_.Content.Actors.size()) continue;
    const TObj& b = map_.Content.Actors[static_cast<size_t>(i)]->Body;
    const bool focus = Focus.Kind == ThingKind::kPerson && Focus.Index == i;
    Frame(static_cast<float>(b.ScreenX), static_cast<float>(b.ScreenY), b.Width, b.High,
          focus ? kFocusFrame : kSelectedFrame);
  }
  // Doors, events and effects get a one-cell frame at the focus point.
  if (Focus.Kind == ThingKind::kDoor || Focus.Kind == ThingKind::kEvent ||
      Focus.Kind == ThingKind::kEffect)
    Frame(static_cast<float>(Focus.X) - cx, static_cast<float>(Focus.Y) - cy, kCellSize, kCellSize,
          kFocusFrame);
  // The drag box while the button is held.
  if (dragging_ && !drag_moves_ && ::LButtonDown) {
    // Between orders the corners, so a drag toward the top left still draws a proper box.
    const Box b = Between({drag_x_, drag_y_}, {map_.MouseMapX, map_.MouseMapY});
    DrawColourBox(static_cast<float>(b.Left) - cx, static_cast<float>(b.Top) - cy,
                  static_cast<float>(b.Right - b.Left), static_cast<float>(b.Bottom - b.Top),
                  kDragFill);
    Frame(static_cast<float>(b.Left) - cx, static_cast<float>(b.Top) - cy,
          static_cast<float>(b.Right - b.Left), static_cast<float>(b.Bottom - b.Top),
          kSelectedFrame);
  }
}

// The box height follows the lines: one header row, then the lines, then one more row for a
// warning. For example, 3 lines and a warning give 5 rows, or 118 points.
void Editor::DrawProperties() {
  if (Focus.Kind == ThingKind::kNone) return;
  const ThingReport r = FocusReport();
  if (r.Lines.empty()) return;
  const int rows = static_cast<int>(r.Lines.size()) + (r.Warning.empty() ? 1 : 2);
  DrawColourBox(kPropsLeft, kPropsTop, kPropsWidth, static_cast<float>(rows * kPropsRow + 8),
                kPanelBack);
  Frame(kPropsLeft, kPropsTop, kPropsWidth, static_cast<float>(rows * kPropsRow + 8),
        r.Warning.empty() ? kFocusFrame : kWarnColour);
  int y = kPropsTop + 4;
  // Each call draws one row at y, then moves y down one row.
  auto line = [&](const std::string& text, uint32_t colour) {
    platform::RECT rc{kPropsLeft + 8, y, kPropsLeft + kPropsWidth - 8, y + kPropsRow};
    if (map_.FontA) map_.FontA->DrawTextA(Big5(text.c_str()).c_str(), -1, &rc, kLeftLine, colour);
    y += kPropsRow;
  };
  line("內容（L 列出全部，右鍵取消選取）", kFocusFrame);
  for (const std::string& l : r.Lines) line(l, kWhite);
  if (!r.Warning.empty()) line(r.Warning, kWarnColour);
}

// Draws up to 20 entries starting at ListTop and highlights the row under the cursor. Each entry
// is described against the map's lore, which is read once per draw.
void Editor::DrawList() {
  DrawColourBox(kListLeft, kListTop, kListWidth, (kListRows + 2) * kListRow + 8, kPanelBack);
  int y = kListTop + 4;
  char head[120];
  std::snprintf(head, sizeof head, "地圖上的全部東西︰%d 項（點一列跳到那裡，PgUp PgDn 翻頁）",
                static_cast<int>(listed_.size()));
  platform::RECT rc{kListLeft + 8, y, kListLeft + kListWidth - 8, y + kListRow};
  if (map_.FontA) map_.FontA->DrawTextA(Big5(head).c_str(), -1, &rc, kLeftLine, kFocusFrame);
  y += kListRow + 4;
  const MapLore lore = MapLore::Read(map_.MapName());
  for (int row = 0; row < kListRows; ++row) {
    const size_t i = static_cast<size_t>(ListTop + row);
    if (i >= listed_.size()) break;
    const bool hover = ::MouseX >= kListLeft && ::MouseX < kListLeft + kListWidth &&
                       ::MouseY >= y && ::MouseY < y + kListRow;
    if (hover) DrawColourBox(kListLeft, static_cast<float>(y), kListWidth, kListRow, kRowHover);
    const ThingReport r = Describe(map_, lore, listed_[i]);
    const std::string text = r.Title + (r.Warning.empty() ? "" : "　" + r.Warning);
    rc = {kListLeft + 8, y, kListLeft + kListWidth - 8, y + kListRow};
    if (map_.FontA)
      map_.FontA->DrawTextA(Big5(text.c_str()).c_str(), -1, &rc, kLeftLine,
                            r.Warning.empty() ? kWhite : kWarnColour);
    y += kListRow;
  }
}

bool Editor::ListClick(int x, int y) {
  // The first row's top is the list top plus padding, the header row and a gap, matching
  // DrawList's layout. Worked: 40+4+22+4 = 70, so y 100 falls in row (100-70)/22 = 1.
  const int first = kListTop + 4 + kListRow + 4;
  if (x < kListLeft || x >= kListLeft + kListWidth || y < first) return false;
  const int row = (y - first) / kListRow;
  const size_t i = static_cast<size_t>(ListTop + row);
  if (row >= kListRows || i >= listed_.size()) return false;
  JumpTo(listed_[i]);
  return true;
}

// Drops the picture and marks it as never made, so the next EnsureOverview rebuilds it.
void Editor::ReleaseOverview() {
  ReleaseTexture(&overview_);
  overview_made_at_ = -1;
}

// Rebuilds the picture only when it is missing or edits_ has changed since it was made. A map with
// no size, or a render that returns nothing, leaves things as they were.
void Editor::EnsureOverview() {
  if (overview_ && overview_made_at_ == edits_) return;
  const int w = map_.Floor.MapWidth, h = map_.Floor.MapHeight;
  if (w <= 0 || h <= 0) return;
  std::string error;
  const std::vector<uint16_t> px = RenderMapPicture(map_, &error);
  if (px.empty()) return;
  // One picture serves both: the overview's size, the minimap draws it smaller.
  const float scale = std::min({1.0f, static_cast<float>(kOverviewW) / static_cast<float>(w),
                                static_cast<float>(kOverviewH) / static_cast<float>(h)});
  // At least 1 pixel each way.
  const int ow = std::max(1, static_cast<int>(static_cast<float>(w) * scale));
  const int oh = std::max(1, static_cast<int>(static_cast<float>(h) * scale));
  std::vector<uint32_t> argb(static_cast<size_t>(ow) * static_cast<size_t>(oh));
  for (int y = 0; y < oh; ++y) {
    // Nearest sampling: each target pixel reads the source pixel at its position divided by the
    // scale, capped at the last row or column.
    const int sy = std::min(h - 1, static_cast<int>(static_cast<float>(y) / scale));
    for (int x = 0; x < ow; ++x) {
      const int sx = std::min(w - 1, static_cast<int>(static_cast<float>(x) / scale));
      argb[static_cast<size_t>(y) * static_cast<size_t>(ow) + static_cast<size_t>(x)] =
          Argb(px[static_cast<size_t>(sy) * static_cast<size_t>(w) + static_cast<size_t>(sx)]);
    }
  }
  ReleaseTexture(&overview_);
  overview_ = CreateTextureFromArgb(argb.data(), ow, oh, platform::D3DFMT_A8R8G8B8);
  overview_w_ = ow;
  overview_h_ = oh;
  // Stamped with edits_, so later calls skip the rebuild until the next edit.
  overview_made_at_ = edits_;
}

namespace {
// Where the overview (or the minimap) puts the map's picture on the screen.
struct Placement {
  float X = 0, Y = 0, W = 0, H = 0;
};
// The overview centres the picture in its room at the picture's own size. The minimap scales the
// longer side to 160 and sits at the top right, 8 points in from the edges.
Placement PlaceOf(bool minimap, int pic_w, int pic_h) {
  if (!minimap)
    return {static_cast<float>(kOverviewW - pic_w) / 2, static_cast<float>(kOverviewH - pic_h) / 2,
            static_cast<float>(pic_w), static_cast<float>(pic_h)};
  const float s = static_cast<float>(kMinimapSide) / static_cast<float>(std::max(pic_w, pic_h));
  const float w = static_cast<float>(pic_w) * s, h = static_cast<float>(pic_h) * s;
  return {static_cast<float>(kScreenW - kMinimapMargin) - w, kMinimapMargin, w, h};
}
}  // namespace

// Maps a screen point to the map by its fraction across the placed picture. It returns false when
// there is no picture or the point falls outside it. Worked: W 400 and fx 100 on a map 3200 wide
// give map_x 800.
bool Editor::OverviewPoint(int x, int y, bool minimap, int* map_x, int* map_y) const {
  if (!overview_) return false;
  const Placement p = PlaceOf(minimap, overview_w_, overview_h_);
  const float fx = static_cast<float>(x) - p.X, fy = static_cast<float>(y) - p.Y;
  if (fx < 0 || fy < 0 || fx >= p.W || fy >= p.H) return false;
  *map_x = static_cast<int>(fx / p.W * static_cast<float>(map_.Floor.MapWidth));
  *map_y = static_cast<int>(fy / p.H * static_cast<float>(map_.Floor.MapHeight));
  return true;
}

// Leaving happens at once. Entering builds the picture first; if that fails it reports the problem
// and leaves the sub-state unchanged.
void Editor::ToggleOverview() {
  if (map_.SubState == SUB_EDIT_OVERVIEW) {
    map_.SubState = SUB_FREE;
    return;
  }
  EnsureOverview();
  if (!overview_) {
    Report(false, "無法縮小顯示︰地面讀不到");
    return;
  }
  map_.SubState = SUB_EDIT_OVERVIEW;
}

// Both pictures mark the people, the doors, the events and what the screen shows now.
void Editor::DrawOverview() {
  DrawColourBox(0, 0, kScreenW, kScreenH, 0xFF000000u);
  if (!overview_) return;
  const Placement p = PlaceOf(false, overview_w_, overview_h_);
  DrawSpriteScaled(p.X, p.Y, p.W, p.H, overview_, nullptr, kWhite);
  // The map-to-picture scale on each axis; the max of 1 guards against a zero map size.
  const float sx = p.W / static_cast<float>(std::max(1, map_.Floor.MapWidth));
  const float sy = p.H / static_cast<float>(std::max(1, map_.Floor.MapHeight));
  // Cell marks are at least 1 point each way, so they stay visible at small scales.
  const float cell_w = std::max(1.0f, kCellSize * sx), cell_h = std::max(1.0f, kCellSize * sy);
  for (int cy = 0; cy < map_.GridHeight; ++cy)
    for (int cx = 0; cx < map_.GridWidth; ++cx) {
      const uint32_t v = map_.CellAt(cx, cy);
      // Only cells holding a door or an event are marked; a cell with both gets the door colour.
      if (!CellDoor(v) && !CellEvent(v)) continue;
      DrawColourBox(p.X + static_cast<float>(cx * kCellSize) * sx,
                    p.Y + static_cast<float>(cy * kCellSize) * sy, cell_w, cell_h,
                    CellDoor(v) ? kDoorDot : kEventDot);
    }
  for (const auto& a : map_.Content.Actors)
    DrawColourBox(p.X + a->PosX * sx - 3, p.Y + a->PosY * sy - 3, 6, 6, kPersonDot);
  // Selected objects get frames at least 4 points across.
  for (const int i : SelObjects) {
    if (i < 0 || static_cast<size_t>(i) >= map_.Content.Objects.size()) continue;
    const TMapObj& m = *map_.Content.Objects[static_cast<size_t>(i)];
    Frame(p.X + m.X * sx, p.Y + m.Y * sy, std::max(4.0f, m.Obj.Width * sx),
          std::max(4.0f, m.Obj.High * sy), kSelectedFrame);
  }
  // The camera frame shows, at the same scale, what the screen covers.
  Frame(p.X + static_cast<float>(map_.CameraX) * sx, p.Y + static_cast<float>(map_.CameraY) * sy,
        kScreenW * sx, kScreenH * sy, kCameraFrame);
  platform::RECT rc{8, kOverviewH + 2, kScreenW - 8, kOverviewH + 2 + kCaptionRow};
  if (map_.FontA)
    map_.FontA->DrawTextA(
        Big5("整張地圖︰點一下跳到那裡，O 或右鍵回到編輯。紅點人物，藍格門口，黃格事件").c_str(),
        -1, &rc, kLeftLine, kFocusFrame);
}

// The minimap reuses the overview picture. When edits make it stale, it is rebuilt at most once
// per kMinimapRefreshMs, not on every frame.
void Editor::DrawMinimap() {
  if (!MinimapShown) return;
  if (!overview_ ||
      (overview_made_at_ != edits_ && map_.Now - minimap_made_ms_ >= kMinimapRefreshMs)) {
    EnsureOverview();
    minimap_made_ms_ = map_.Now;
  }
  if (!overview_) return;
  const Placement p = PlaceOf(true, overview_w_, overview_h_);
  DrawColourBox(p.X - 2, p.Y - 2, p.W + 4, p.H + 4, 0xFF000000u);
  DrawSpriteScaled(p.X, p.Y, p.W, p.H, overview_, nullptr, kWhite);
  const float sx = p.W / static_cast<float>(std::max(1, map_.Floor.MapWidth));
  const float sy = p.H / static_cast<float>(std::max(1, map_.Floor.MapHeight));
  for (const auto& a : map_.Content.Actors)
    DrawColourBox(p.X + a->PosX * sx - 1, p.Y + a->PosY * sy - 1, 3, 3, kPersonDot);
  // The camera frame is capped at the minimap's size, for maps smaller than the screen.
  Frame(p.X + static_cast<float>(map_.CameraX) * sx, p.Y + static_cast<float>(map_.CameraY) * sy,
        std::min(p.W, kScreenW * sx), std::min(p.H, kScreenH * sy), kCameraFrame);
}

}  // namespace editor
