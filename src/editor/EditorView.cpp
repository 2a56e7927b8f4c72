// What the editor draws each frame: the map with its grid and the painted layer over it, the
// dividing lines of objects, the open menu, list or box, the information panel and the key
// help, the texture picker and rectangle screen, the object being placed, and the status line.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "editor/Editor.h"
#include "editor/EditorShared.h"
#include "gfx/Cursor.h"
#include "gfx/Draw.h"
#include "platform/Big5.h"
#include "platform/Clock.h"
#include "platform/Mouse.h"

namespace editor {

namespace {

// A result in Status is shown only while less than this many milliseconds have passed since
// StatusTime. A hint from Hint is shown for as long as it applies.
constexpr uint32_t kStatusShownMs = 6000;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kInfoBlue = 0xC00000A0u;
constexpr uint32_t kGridLine = 0x60FFFFFFu;
constexpr uint32_t kCellRectFill = 0x5000FF00u;
constexpr uint32_t kValueBoxFill = 0x8000FFFFu;
constexpr uint32_t kStatusBack = 0xA0000000u;
constexpr uint32_t kOkColour = 0xFF60FF60u;
constexpr uint32_t kFailColour = 0xFFFF5050u;
constexpr uint32_t kOverlayMarked = 0x60FFFFFFu;
constexpr uint32_t kOverlayEmpty = 0xFFFFFFFFu;
constexpr uint32_t kLineColour = 0xFFFF4040u;
constexpr uint32_t kLineEndColour = 0xFF40A0FFu;
constexpr uint32_t kHintColour = 0xFFFFE070u;
// The cursor sheet's editor cell.
constexpr int kEditorCursorX = 48, kEditorCursorY = 96;

// DrawHelp draws one row every 28 pixels from y 40, so the last of the 18 rows ends at 40 + 17 ×
// 28 + 24 = 540, inside the panel that spans 30..550.
const char* const kHelp[] = {
    "Space  主選單            Q  離開編輯器",
    "Ctrl+S 儲存空間          Ctrl+Z / Ctrl+Y  復原 / 重做",
    "A      格線開關          U  空間資訊",
    "Home   回到左上          End  回到左下",
    "方向鍵 移動游標一點      F1  本說明",
    "畫格子: 地圖編輯選單選圖層, 左鍵拖出範圍",
    "Ctrl+左鍵 清除 BLOCK     右鍵放開  取消目前操作",
    "放置物件: Home PgUp End PgDn 選角落, H 半透明, Delete 放棄",
    "I  點人物設ＩＤ          D  點人物設方向",
    "B+左鍵 搬移物件          B+C+左鍵 複製物件",
    "N+左鍵 搬移人物          M+左鍵 搬移特效",
    "H  隱藏或顯示游標下的物件  Delete  刪除搬移中的東西",
    "材質選取中 Delete 刪除沒有物件使用的材質",
    "F5 在游標處試玩此地圖    (試玩中 F12 回到編輯器)",
    "G  地面繪製: 右邊選地面與筆刷或填充, 左鍵拖曳繪製",
    "左鍵 選取並看內容  拖曳 框選多個(格線開時連格子)  拖曳選取的 搬移",
    "Ctrl+C / Ctrl+X / Ctrl+V 複製 剪下 貼上(可貼到別張地圖)  Delete 刪除選取",
    "L  地圖上全部東西的清單  O  縮小看整張地圖  Tab  小地圖",
};

// Skips drawing when no font is loaded. The rectangle is a copy because the font call is given its
// address.
void Text(platform::Font* font, const std::string& big5, platform::RECT r, uint32_t format,
          uint32_t colour) {
  if (font) font->DrawTextA(big5.c_str(), -1, &r, format, colour);
}

constexpr uint32_t kLeftLine = platform::DT_LEFT | platform::DT_VCENTER | platform::DT_SINGLELINE;
constexpr uint32_t kCentred = platform::DT_CENTER | platform::DT_VCENTER | platform::DT_SINGLELINE;
constexpr uint32_t kWrapped = platform::DT_LEFT | platform::DT_TOP | platform::DT_WORDBREAK;
// The status line: its left edge and the height of one row.
constexpr int kStatusLeft = 220, kStatusRow = 24;

}  // namespace

// Runs one frame. Keys are handled first in KeyStep, so this frame draws their result. The
// rectangle screen and the whole-map view replace the map and return early, but like the main path
// they set LastFrame, so FrameDelta always spans exactly one frame.
void Editor::Show() {
  map_.Now = ::GetTickCount();
  map_.FrameDelta = map_.Now - map_.LastFrame;
  CursorCellX = kEditorCursorX;
  CursorCellY = kEditorCursorY;
  KeyStep();
  if (map_.SubState == SUB_EDIT_TEXRECT) {
    // The rectangle screen is all this frame shows.
    TexRectFrame();
    DrawTexRect();
    map_.LastFrame = map_.Now;
    return;
  }
  if (map_.SubState == SUB_EDIT_OVERVIEW) {
    // So is the whole map.
    map_.MouseMapX = map_.CameraX + ::MouseX;
    map_.MouseMapY = map_.CameraY + ::MouseY;
    DrawOverview();
    DrawStatusLine();
    map_.LastFrame = map_.Now;
    return;
  }
  // Edge scrolling happens only in the states that work on the map itself, and not while the left
  // button is held.
  if ((map_.SubState == SUB_FREE || map_.SubState == SUB_EDIT_PLACE ||
       map_.SubState == SUB_EDIT_GROUND) &&
      !::LButtonDown)
    EdgeScroll();
  // The mouse's map position is taken after any edge scroll, so it matches the camera this frame
  // draws with.
  map_.MouseMapX = map_.CameraX + ::MouseX;
  map_.MouseMapY = map_.CameraY + ::MouseY;
  // A negative index means nothing is carried, and the size check skips an index past the list.
  // The carried person or effect is put on the mouse before the world is drawn, so it shows there
  // this frame.
  if (CarryPerson >= 0 && static_cast<size_t>(CarryPerson) < map_.Content.Actors.size()) {
    map_.Content.Actors[static_cast<size_t>(CarryPerson)]->PosX =
        static_cast<float>(map_.MouseMapX);
    map_.Content.Actors[static_cast<size_t>(CarryPerson)]->PosY =
        static_cast<float>(map_.MouseMapY);
  }
  if (CarryEffect >= 0 && static_cast<size_t>(CarryEffect) < map_.Content.MapEffects.size()) {
    map_.Content.MapEffects[static_cast<size_t>(CarryEffect)].Anm->PosX =
        static_cast<float>(map_.MouseMapX);
    map_.Content.MapEffects[static_cast<size_t>(CarryEffect)].Anm->PosY =
        static_cast<float>(map_.MouseMapY);
  }
  // Drawn back to front: floor, world, object lines, grid and overlay, selection, then the state's
  // own panel, and the status line last so it covers everything.
  map_.DrawFloor();
  map_.DrawWorld();
  // This depends on the order of the sub-state values: every state from SUB_EDIT_OBJ_Z to
  // SUB_EDIT_RESET_Z shows the dividing lines.
  if (map_.SubState >= SUB_EDIT_OBJ_Z && map_.SubState <= SUB_EDIT_RESET_Z) DrawObjectLines();
  if (GridShown) {
    DrawGrid();
    DrawOverlay();
  }
  DrawSelection();
  if (map_.SubState == SUB_FREE) {
    DrawProperties();
    DrawMinimap();
  }
  switch (map_.SubState) {
    case SUB_EDIT_MENU:
      if (menu_) menu_->Draw(map_.FontA, ::MouseX, ::MouseY);
      break;
    case SUB_EDIT_FILES:
      if (files_) {
        files_->Update(map_.Now, ::MouseX, ::MouseY, ::LButtonDown != 0, keys_.KeyUp != 0,
                       keys_.KeyDown != 0);
        files_->Draw(map_.FontA, ::MouseX, ::MouseY);
      }
      break;
    case SUB_EDIT_INFO:
      DrawInfoPanel();
      break;
    case SUB_EDIT_HELP:
      DrawHelp();
      break;
    case SUB_EDIT_LIST:
      DrawList();
      break;
    case SUB_EDIT_INPUT:
      if (input_) input_->Draw(map_.FontA);
      break;
    case SUB_EDIT_PICKER:
      DrawPicker();
      break;
    case SUB_EDIT_PLACE:
      DrawPlacing();
      break;
    case SUB_EDIT_GROUND:
      // The brush paints along the drag; a fill is one click.
      if (stroking_ && ::LButtonDown && !GroundFill) {
        const Point cell = CellOf(map_.MouseMapX, map_.MouseMapY);
        StrokeAt(cell.X, cell.Y);
      }
      DrawGroundPanel();
      break;
    default:
      break;
  }
  DrawStatusLine();
  map_.LastFrame = map_.Now;
}

void Editor::DrawGrid() {
  // The first line's offset: with a cell size of 32 and CameraX 70, 70 % 32 = 6 and the first line
  // falls at 26, the screen x of map x 96. The outer % turns a camera on a cell edge into 0, not
  // 32.
  for (int x = (kCellSize - map_.CameraX % kCellSize) % kCellSize; x < kScreenW; x += kCellSize)
    DrawColourBox(static_cast<float>(x), 0, 1, kScreenH, kGridLine);
  for (int y = (kCellSize - map_.CameraY % kCellSize) % kCellSize; y < kScreenH; y += kCellSize)
    DrawColourBox(0, static_cast<float>(y), kScreenW, 1, kGridLine);
  // The cells between the pressed cell and the cell under the mouse are inclusive at both ends,
  // hence the + 1 on width and height.
  if (PressCellX >= 0 && ::LButtonDown && map_.SubState == SUB_FREE) {
    const Box b = Between({PressCellX, PressCellY}, CellOf(map_.MouseMapX, map_.MouseMapY));
    DrawColourBox(static_cast<float>(b.Left * kCellSize - map_.CameraX),
                  static_cast<float>(b.Top * kCellSize - map_.CameraY),
                  static_cast<float>((b.Right - b.Left + 1) * kCellSize),
                  static_cast<float>((b.Bottom - b.Top + 1) * kCellSize), kCellRectFill);
  }
}

void Editor::DrawOverlay() {
  if (Layer == LAYER_NONE) return;
  // Only cells that are on screen and inside the grid are visited, starting at the cell under the
  // top-left corner.
  const int first_x = map_.CameraX / kCellSize, first_y = map_.CameraY / kCellSize;
  for (int cy = first_y; cy < map_.GridHeight && cy * kCellSize < map_.CameraY + kScreenH; ++cy)
    for (int cx = first_x; cx < map_.GridWidth && cx * kCellSize < map_.CameraX + kScreenW; ++cx) {
      const int value = LayerValue(Layer, map_.CellAt(cx, cy));
      // The overlay picture is a 4 × 4 sheet. A sound cell takes column value % 2 and row value /
      // 2. Other layers take column 3 for a cell with a value and column 2 for an empty one.
      int pic_x = 2, pic_y = 0;
      uint32_t colour = kOverlayEmpty;
      if (Layer == LAYER_SOUND) {
        pic_x = value % 2;
        pic_y = value / 2;
        colour = kOverlayMarked;
      } else if (value) {
        pic_x = 3;
        colour = kOverlayMarked;
      }
      // Texture coordinates in quarters: sound value 3 picks (1, 1), which is u and v from 0.25 to
      // 0.5.
      const float uv[4] = {pic_x / 4.0f, pic_y / 4.0f, (pic_x + 1) / 4.0f, (pic_y + 1) / 4.0f};
      const float x = static_cast<float>(cx * kCellSize - map_.CameraX);
      const float y = static_cast<float>(cy * kCellSize - map_.CameraY);
      if (map_.SoundNumTex) {
        DrawTexQuad(x, y, x + kCellSize, y + kCellSize, 0, colour, map_.SoundNumTex, uv);
      } else if (Layer == LAYER_SOUND || value) {
        // Without the overlay picture the cells are still told apart: a tint per sound kind,
        // one tint for a cell that holds a value.
        static constexpr uint32_t kSoundTint[4] = {0x30FFFFFFu, 0x60FF4040u, 0x604080FFu,
                                                   0x60FFFF40u};
        // value & 3 keeps the index inside the four tints.
        DrawColourBox(x + 1, y + 1, kCellSize - 2, kCellSize - 2,
                      Layer == LAYER_SOUND ? kSoundTint[value & 3] : 0x60FF4040u);
      }
    }
  DrawValueBox();
}

// Only the door, region and event layers have a number to show. The box sits at bottom-left, and
// it steps 110 px right while the mouse is in that corner so it does not hide the cell being read.
void Editor::DrawValueBox() {
  const char* label = Layer == LAYER_DOOR     ? "門口ID:"
                      : Layer == LAYER_REGION ? "區域ID:"
                      : Layer == LAYER_EVENT  ? "事件  ID:"
                                              : nullptr;
  if (!label) return;
  const bool moved = ::MouseX >= 0 && ::MouseX < 100 && ::MouseY >= 540;
  const int left = moved ? 110 : 0;
  DrawColourBox(static_cast<float>(left), 540, 100, 60, kValueBoxFill);
  const Point at = CellOf(map_.MouseMapX, map_.MouseMapY);
  const int value = LayerValue(Layer, map_.CellAt(at.X, at.Y));
  Text(map_.FontA, Big5(label), {left, 540, left + 100, 570}, kCentred, kBlack);
  Text(map_.FontA, std::to_string(value), {left, 570, left + 100, 600}, kCentred, kBlack);
}

void Editor::DrawInfoPanel() {
  DrawColourBox(100, 100, 600, 400, kInfoBlue);
  // snprintf cuts any line longer than the 160-byte buffer. The format strings themselves are Big5
  // text.
  char line[160];
  std::snprintf(line, sizeof line, Big5("空間名稱︰%s 格寬︰%d 格高︰%d").c_str(),
                map_.MapName().c_str(), map_.GridWidth, map_.GridHeight);
  Text(map_.FontA, line, {110, 110, 690, 130}, kLeftLine, kWhite);
  std::snprintf(line, sizeof line, Big5("檔案名稱︰%s").c_str(),
                FieldText(map_.Header.FloorName).c_str());
  Text(map_.FontA, line, {110, 130, 690, 150}, kLeftLine, kWhite);
  std::snprintf(line, sizeof line, Big5("材質總數︰%d 靜態物件︰%d").c_str(),
                static_cast<int>(map_.Content.Textures.size()),
                static_cast<int>(map_.Content.Objects.size()));
  Text(map_.FontA, line, {110, 150, 690, 170}, kLeftLine, kWhite);
}

void Editor::DrawHelp() {
  DrawColourBox(40, 30, 720, 520, kInfoBlue);
  int y = 40;
  for (const char* line : kHelp) {
    Text(map_.FontA, Big5(line), {60, y, 760, y + 24}, kLeftLine, kWhite);
    y += 28;
  }
}

void Editor::DrawObjectLines() {
  // The dividing lines the skew operations set, so that the user sees what a click changed.
  for (const auto& m : map_.Content.Objects) {
    if (m->FileKind != TOBJ_LINED) continue;
    const float* l = m->Obj.Line;
    const float x0 = l[0] - static_cast<float>(map_.CameraX), y0 = l[1] - map_.CameraY;
    const float x1 = l[2] - static_cast<float>(map_.CameraX), y1 = l[3] - map_.CameraY;
    // The normal (nx, ny) has unit length, so offsetting by ±1 on each side gives a band two
    // pixels wide. Lines shorter than one pixel skip the band, which avoids dividing by zero, and
    // only their end boxes are drawn.
    const float dx = x1 - x0, dy = y1 - y0, len = std::sqrt(dx * dx + dy * dy);
    if (len >= 1) {
      // Two pixels wide, as two triangles.
      const float nx = -dy / len, ny = dx / len;
      DrawColourTriangle(x0 - nx, y0 - ny, x1 - nx, y1 - ny, x1 + nx, y1 + ny, 0, kLineColour);
      DrawColourTriangle(x0 - nx, y0 - ny, x1 + nx, y1 + ny, x0 + nx, y0 + ny, 0, kLineColour);
    }
    // A 7-pixel box centred on each end; the two colours tell the start from the end.
    DrawColourBox(x0 - 3, y0 - 3, 7, 7, kLineColour);
    DrawColourBox(x1 - 3, y1 - 3, 7, 7, kLineEndColour);
  }
}

// What the editor waits for, in order of precedence: an open question, then the current
// sub-state's prompt, then a carried person or effect. It returns nullptr when nothing waits,
// which lets DrawStatusLine show the last result instead.
const char* Editor::Hint() const {
  if (const char* question = Question()) return question;
  switch (map_.SubState) {
    case SUB_EDIT_OBJ_Z:
      return "修正Ｚ軸︰點選物件";
    case SUB_EDIT_OBJ_W:
      return "修正Ｗ軸︰點選物件";
    case SUB_EDIT_STORE_W:
      return "存下Ｗ軸︰點選物件";
    case SUB_EDIT_SKEW:
      return SkewPoint ? "偏斜點二︰在物件上點選該點" : "偏斜點一︰在物件上點選該點";
    case SUB_EDIT_MOVE_W:
      return FirstPick < 0 ? "轉移Ｗ軸︰點選要移動的物件" : "轉移Ｗ軸︰點選它要跟在後面的物件";
    case SUB_EDIT_CLEAR_SKEW:
      return "清除偏斜︰點選有偏斜線的物件";
    case SUB_EDIT_RESET_Z:
      return FirstPick < 0 ? "重設ｚ軸︰點選物件" : "重設ｚ軸︰點選深度線要通過的點";
    case SUB_EDIT_GROUND:
      return Ground.Empty() ? "地面繪製︰先按右邊「新地面大小」建立可繪製的地面，G 結束"
             : GroundFill ? "地面繪製︰左鍵填充相連的同種地面，G 結束"
                          : "地面繪製︰左鍵拖曳繪製，G 結束";
    case SUB_EDIT_PLACE:
      return "左鍵放置︰Home PgUp End PgDn 選角落，H 半透明，Delete 放棄";
    default:
      break;
  }
  if (CarryPerson >= 0 || CarryEffect >= 0) return "左鍵放下︰空白鍵或右鍵放回原處，Delete 放棄";
  return nullptr;
}

void Editor::DrawStatusLine() {
  // The warning takes the row at y 528 for as long as demo_root_ is set.
  if (demo_root_) {
    DrawColourBox(kStatusLeft, 528, kScreenW - kStatusLeft, kStatusRow, kStatusBack);
    Text(map_.FontA, Big5("示範遊戲目錄︰下次建置會覆蓋它，請用 --root 指定目錄"),
         {kStatusLeft + 4, 528, kScreenW, 552}, kLeftLine, kFailColour);
  }
  const Point at = CellOf(map_.MouseMapX, map_.MouseMapY);
  const uint32_t cell = map_.CellAt(at.X, at.Y);
  char line[200];
  // Map name with "*" when there are unsaved changes, mouse map position, cell, the cell's
  // blocked, sound, door, region and event values, sub-state, layer and undo depth.
  std::snprintf(line, sizeof line,
                "%s%s %d,%d  cell %d,%d  B%d S%d D%d R%d E%d  st %d  ly %d  undo %d",
                map_.MapName().c_str(), Dirty ? "*" : "", map_.MouseMapX, map_.MouseMapY, at.X,
                at.Y, CellBlocked(cell) ? 1 : 0, CellSound(cell), CellDoor(cell), CellRegion(cell),
                CellEvent(cell), map_.SubState, static_cast<int>(Layer), UndoDepth());
  DrawColourBox(kStatusLeft, kScreenH - kStatusRow, kScreenW - kStatusLeft, kStatusRow,
                kStatusBack);
  Text(map_.FontB, line, {kStatusLeft + 4, kScreenH - kStatusRow, kScreenW, kScreenH}, kLeftLine,
       kWhite);
  // What the editor waits for comes first; a result is shown while it is fresh. A message too
  // long for one line wraps upwards, so that the reason of a failure is read whole.
  std::string message;
  uint32_t colour = kHintColour;
  if (const char* hint = Hint()) {
    message = Big5(hint);
  } else if (!Status.empty() && map_.Now - StatusTime < kStatusShownMs) {
    message = Big5(Status.c_str());
    colour = StatusFailed ? kFailColour : kOkColour;
  }
  if (message.empty()) return;
  const int bottom = kScreenH - kStatusRow;
  // A first pass with DT_CALCRECT only measures the message wrapped to the line's width. With top
  // and bottom starting at 0, r.bottom - r.top is its height.
  platform::RECT r{kStatusLeft + 4, 0, kScreenW - 4, 0};
  if (map_.FontA)
    map_.FontA->DrawTextA(message.c_str(), -1, &r, kWrapped | platform::DT_CALCRECT, 0);
  // At least one row, plus 4 px of padding. A message 40 px tall gives a box 44 px high, whose top
  // is 44 px above the data row, so long text grows upwards.
  const int high = std::max(kStatusRow, static_cast<int>(r.bottom - r.top) + 4);
  const int top = bottom - high;
  DrawColourBox(kStatusLeft, static_cast<float>(top), kScreenW - kStatusLeft,
                static_cast<float>(high), kStatusBack);
  Text(map_.FontA, message, {kStatusLeft + 4, top + 2, kScreenW - 4, bottom}, kWrapped, colour);
}

void Editor::DrawPicker() {
  // Reset each frame, so only the texture under the mouse this frame counts as chosen.
  PickerChoice = -1;
  int x = 0, y = 0;
  for (size_t i = 0; i < map_.Content.Textures.size() && y < 500; ++i) {
    const bool hover = ::MouseX >= x && ::MouseX < x + 100 && ::MouseY >= y && ::MouseY < y + 100;
    if (hover) {
      PickerChoice = static_cast<int>(i);
      DrawColourBox(static_cast<float>(x), static_cast<float>(y), 100, 100, 0x8000FF00u);
    }
    if (const platform::Texture* t = map_.Content.Textures[i].Tex.get())
      DrawSpriteScaled(static_cast<float>(x), static_cast<float>(y), 100, 100, t, nullptr, kWhite);
    x += 105;
    // Tiles are 100 px on a 105 px pitch. x passes 700 after the column at 630, so a row holds 7
    // tiles, and y stops below 500 after 5 rows. At most 35 textures are drawn and can be chosen.
    if (x > 700) {
      x = 0;
      y += 105;
    }
  }
}

void Editor::DrawTexRect() {
  const MapTexture* mt =
      PickerChoice >= 0 && static_cast<size_t>(PickerChoice) < map_.Content.Textures.size()
          ? &map_.Content.Textures[static_cast<size_t>(PickerChoice)]
          : nullptr;
  const int scale = DoubleSize ? 2 : 1;
  if (mt && mt->Tex) {
    // ViewX and ViewY are screen pixels of the magnified view, so they are divided by the scale to
    // get texture pixels. With DoubleSize and ViewX 100, the source starts at texture x 50 and is
    // 256 wide, stretched to 512.
    const int vx = static_cast<int>(ViewX) / scale, vy = static_cast<int>(ViewY) / scale;
    platform::RECT src{vx, vy, vx + 512 / scale, vy + 512 / scale};
    DrawSpriteScaled(0, 0, 512, 512, mt->Tex.get(), &src, kWhite);
  }
  // A rectangle counts only once it has a start and a nonzero width and height. The select button
  // lights up only then, while the mouse is on it.
  const bool has_rect = RectStartX >= 0 && RectEndX != RectStartX && RectEndY != RectStartY;
  if (RectStartX >= 0) {
    const Box b = Between({RectStartX, RectStartY}, {RectEndX, RectEndY});
    // The rectangle is kept in texture pixels and turned back into screen pixels by the scale and
    // the view offset.
    DrawColourBox(static_cast<float>(b.Left * scale - static_cast<int>(ViewX)),
                  static_cast<float>(b.Top * scale - static_cast<int>(ViewY)),
                  static_cast<float>((b.Right - b.Left) * scale),
                  static_cast<float>((b.Bottom - b.Top) * scale), 0x5000FF00u);
  }
  const bool hover = ::MouseX >= 600 && ::MouseX < 680 && ::MouseY >= 10 && ::MouseY < 40;
  DrawColourBox(600, 10, 80, 30, hover && has_rect ? 0xFFFF00FFu : 0x800000AFu);
  Text(map_.FontA, Big5("選取"), {600, 10, 680, 40}, kCentred, kWhite);
  char line[80];
  std::snprintf(line, sizeof line, "SX:%4d SY:%4d EX:%4d EY:%4d", RectStartX, RectStartY, RectEndX,
                RectEndY);
  Text(map_.FontA, line, {460, 60, 800, 84}, kLeftLine, kWhite);
  // The texture pixel under the mouse, found by the same scale and offset in reverse.
  std::snprintf(line, sizeof line, "X:%4d Y:%4d", (::MouseX + static_cast<int>(ViewX)) / scale,
                (::MouseY + static_cast<int>(ViewY)) / scale);
  Text(map_.FontA, line, {460, 90, 800, 114}, kLeftLine, kWhite);
}

void Editor::DrawPlacing() {
  if (!Placing) return;
  const TObj& o = Placing->Obj;
  // PlaceByCorner puts the chosen corner of the object on the mouse. Subtracting the camera turns
  // map position into screen position.
  const PlacedAt at = PlaceByCorner(Corner, map_.MouseMapX, map_.MouseMapY, o.Width, o.High);
  DrawSpriteScaled(at.X - static_cast<float>(map_.CameraX), at.Y - static_cast<float>(map_.CameraY),
                   o.Width, o.High, o.Texture, &o.Src, o.Colour);
}
}  // namespace editor
