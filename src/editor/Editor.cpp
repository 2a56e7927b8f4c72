#include "editor/Editor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "anim/AStar.h"
#include "anim/ActionCode.h"
#include "audio/SoundBank.h"
#include "editor/MapExport.h"
#include "editor/MapName.h"
#include "editor/MapSave.h"
#include "gfx/Cursor.h"
#include "gfx/Device.h"
#include "gfx/Draw.h"
#include "gfx/ResourcePack.h"
#include "gfx/Rle16.h"
#include "map/Keyboard.h"
#include "platform/Big5.h"
#include "platform/Clock.h"
#include "platform/GameFiles.h"
#include "platform/KeyCodes.h"
#include "platform/Log.h"
#include "platform/Mouse.h"
#include "platform/Trace.h"

namespace editor {

namespace {

constexpr const char* kMapFolder = "Data\\Map";
constexpr size_t kUndoLimit = 200;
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
constexpr int kScreenW = 800, kScreenH = 600;
// The cursor sheet's editor cell.
constexpr int kEditorCursorX = 48, kEditorCursorY = 96;

const char* const kMenuItems[][12] = {
    {"檔案管理", "地圖編輯", "物件編輯", "人物編輯", "離開編輯"},
    {"全新空間", "讀入空間", "儲存空間", "讀入地圖", "載入資訊", "儲存資訊", "空間改名", "轉換 TGA",
     "離開編輯"},
    {"填充 BLOCK", "音效設定", "音效填充", "門口設定", "門口填充", "區域設定", "區域填充",
     "事件設定", "事件填充"},
    {"載入物件", "材質選取", "修正Ｚ軸", "修正Ｗ軸", "存下Ｗ軸", "影子選取", "偏斜點一", "偏斜點二",
     "轉移Ｗ軸", "重設Ｗ軸", "清除偏斜", "重設ｚ軸"},
    {"新增人物", "設定範圍", "人物型態", "人物方向 [D]", "人物ＩＤ", "新增特效", "特效速率",
     "特效型態"},
    {"放棄未存的修改", "返回編輯"},
};

enum FileItem {
  FILES_NEW,
  FILES_LOAD,
  FILES_SAVE,
  FILES_FLOOR,
  FILES_INFO,
  FILES_SAVE_INFO,
  FILES_RENAME,
  FILES_EXPORT,
  FILES_LEAVE
};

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
};

int MapPixelToCell(int v) {
  return v >= 0 ? v / kCellSize : -1;
}

// The text inside a JSON string, through the one writer; the callers add the quotes.
std::string JsonText(const std::string& s) {
  const std::string quoted = JsonString(s);
  return quoted.substr(1, quoted.size() - 2);
}

void Text(platform::Font* font, const std::string& big5, platform::RECT r, uint32_t format,
          uint32_t colour) {
  if (font) font->DrawTextA(big5.c_str(), -1, &r, format, colour);
}

constexpr uint32_t kLeftLine = platform::DT_LEFT | platform::DT_VCENTER | platform::DT_SINGLELINE;
constexpr uint32_t kCentred = platform::DT_CENTER | platform::DT_VCENTER | platform::DT_SINGLELINE;

}  // namespace

Editor::Editor(TMAP& map) : map_(map) {
  map_.SubState = SUB_FREE;
  std::error_code ec;
  demo_root_ = GameRoot && *MERIDIAN_DEMO_ROOT &&
               std::filesystem::equivalent(GameRoot->Root(), MERIDIAN_DEMO_ROOT, ec);
}

Editor::~Editor() = default;

std::unique_ptr<MapEditor> MakeEditor(TMAP& map) {
  return std::make_unique<Editor>(map);
}

std::string Editor::Big5(const char* utf8) const {
  return platform::Utf8ToBig5(utf8);
}

// ---- The frame ----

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
  if ((map_.SubState == SUB_FREE || map_.SubState == SUB_EDIT_PLACE) && !::LButtonDown)
    EdgeScroll();
  map_.MouseMapX = map_.CameraX + ::MouseX;
  map_.MouseMapY = map_.CameraY + ::MouseY;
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
  map_.DrawFloor();
  map_.DrawWorld();
  if (map_.SubState >= SUB_EDIT_OBJ_Z && map_.SubState <= SUB_EDIT_RESET_Z) DrawObjectLines();
  if (GridShown) {
    DrawGrid();
    DrawOverlay();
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
    case SUB_EDIT_INPUT:
      if (input_) input_->Draw(map_.FontA);
      break;
    case SUB_EDIT_PICKER:
      DrawPicker();
      break;
    case SUB_EDIT_PLACE:
      DrawPlacing();
      break;
    default:
      break;
  }
  DrawStatusLine();
  map_.LastFrame = map_.Now;
}

void Editor::EdgeScroll() {
  const int step = static_cast<int>(static_cast<float>(map_.FrameDelta) * 0.5f);
  const int max_x = std::max(0, map_.Floor.MapWidth - (kScreenW + 2));
  const int max_y = std::max(0, map_.Floor.MapHeight - (kScreenH + 2));
  const int old_x = map_.CameraX, old_y = map_.CameraY;
  if (::MouseX <= 0) map_.CameraX -= step;
  if (::MouseX >= kScreenW - 1) map_.CameraX += step;
  if (::MouseY <= 0) map_.CameraY -= step;
  if (::MouseY >= kScreenH - 1) map_.CameraY += step;
  // The camera never leaves the map, and never goes below 0 on a map smaller than the screen.
  map_.CameraX = std::clamp(map_.CameraX, 0, max_x);
  map_.CameraY = std::clamp(map_.CameraY, 0, max_y);
  (void)old_x;
  (void)old_y;
}

void Editor::DrawGrid() {
  for (int x = (kCellSize - map_.CameraX % kCellSize) % kCellSize; x < kScreenW; x += kCellSize)
    DrawColourBox(static_cast<float>(x), 0, 1, kScreenH, kGridLine);
  for (int y = (kCellSize - map_.CameraY % kCellSize) % kCellSize; y < kScreenH; y += kCellSize)
    DrawColourBox(0, static_cast<float>(y), kScreenW, 1, kGridLine);
  if (PressCellX >= 0 && ::LButtonDown && map_.SubState == SUB_FREE) {
    const int cx = MapPixelToCell(map_.MouseMapX), cy = MapPixelToCell(map_.MouseMapY);
    const int l = std::min(PressCellX, cx), r = std::max(PressCellX, cx);
    const int t = std::min(PressCellY, cy), b = std::max(PressCellY, cy);
    DrawColourBox(static_cast<float>(l * kCellSize - map_.CameraX),
                  static_cast<float>(t * kCellSize - map_.CameraY),
                  static_cast<float>((r - l + 1) * kCellSize),
                  static_cast<float>((b - t + 1) * kCellSize), kCellRectFill);
  }
}

void Editor::DrawOverlay() {
  if (Layer == LAYER_NONE) return;
  const int first_x = map_.CameraX / kCellSize, first_y = map_.CameraY / kCellSize;
  for (int cy = first_y; cy < map_.GridHeight && cy * kCellSize < map_.CameraY + kScreenH; ++cy)
    for (int cx = first_x; cx < map_.GridWidth && cx * kCellSize < map_.CameraX + kScreenW; ++cx) {
      const int value = LayerValue(Layer, map_.CellAt(cx, cy));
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
        DrawColourBox(x + 1, y + 1, kCellSize - 2, kCellSize - 2,
                      Layer == LAYER_SOUND ? kSoundTint[value & 3] : 0x60FF4040u);
      }
    }
  DrawValueBox();
}

void Editor::DrawValueBox() {
  const char* label = Layer == LAYER_DOOR     ? "門口ID:"
                      : Layer == LAYER_REGION ? "區域ID:"
                      : Layer == LAYER_EVENT  ? "事件  ID:"
                                              : nullptr;
  if (!label) return;
  const bool moved = ::MouseX >= 0 && ::MouseX < 100 && ::MouseY >= 540;
  const int left = moved ? 110 : 0;
  DrawColourBox(static_cast<float>(left), 540, 100, 60, kValueBoxFill);
  const int value = LayerValue(
      Layer, map_.CellAt(MapPixelToCell(map_.MouseMapX), MapPixelToCell(map_.MouseMapY)));
  Text(map_.FontA, Big5(label), {left, 540, left + 100, 570}, kCentred, kBlack);
  Text(map_.FontA, std::to_string(value), {left, 570, left + 100, 600}, kCentred, kBlack);
}

void Editor::DrawInfoPanel() {
  DrawColourBox(100, 100, 600, 400, kInfoBlue);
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
  DrawColourBox(60, 60, 680, 480, kInfoBlue);
  int y = 80;
  for (const char* line : kHelp) {
    Text(map_.FontA, Big5(line), {80, y, 720, y + 24}, kLeftLine, kWhite);
    y += 30;
  }
}

void Editor::DrawObjectLines() {
  // The dividing lines the skew operations set, so that the user sees what a click changed.
  for (const auto& m : map_.Content.Objects) {
    if (m->FileKind != TOBJ_LINED) continue;
    const float* l = m->Obj.Line;
    const float x0 = l[0] - static_cast<float>(map_.CameraX), y0 = l[1] - map_.CameraY;
    const float x1 = l[2] - static_cast<float>(map_.CameraX), y1 = l[3] - map_.CameraY;
    const float dx = x1 - x0, dy = y1 - y0, len = std::sqrt(dx * dx + dy * dy);
    if (len >= 1) {
      // Two pixels wide, as two triangles.
      const float nx = -dy / len, ny = dx / len;
      DrawColourTriangle(x0 - nx, y0 - ny, x1 - nx, y1 - ny, x1 + nx, y1 + ny, 0, kLineColour);
      DrawColourTriangle(x0 - nx, y0 - ny, x1 + nx, y1 + ny, x0 + nx, y0 + ny, 0, kLineColour);
    }
    DrawColourBox(x0 - 3, y0 - 3, 7, 7, kLineColour);
    DrawColourBox(x1 - 3, y1 - 3, 7, 7, kLineEndColour);
  }
}

const char* Editor::Hint() const {
  switch (map_.SubState) {
    case SUB_EDIT_OBJ_Z:
      return "z: click an object";
    case SUB_EDIT_OBJ_W:
      return "W: click an object";
    case SUB_EDIT_STORE_W:
      return "store W: click an object";
    case SUB_EDIT_SKEW:
      return SkewPoint ? "line point two: click an object at the point"
                       : "line point one: click an object at the point";
    case SUB_EDIT_MOVE_W:
      return FirstPick < 0 ? "move W: click the object to move"
                           : "move W: click the object it follows";
    case SUB_EDIT_CLEAR_SKEW:
      return "clear line: click an object with a line";
    case SUB_EDIT_RESET_Z:
      return FirstPick < 0 ? "reset z: click an object"
                           : "reset z: click the point its depth line passes through";
    case SUB_EDIT_PLACE:
      return "click places; Home PgUp End PgDn: corner; H: see-through; Del: drop";
    default:
      break;
  }
  if (CarryPerson >= 0 || CarryEffect >= 0)
    return "click puts down; Space or right button: back; Del: drop";
  return nullptr;
}

void Editor::DrawStatusLine() {
  if (demo_root_) {
    DrawColourBox(220, 528, 580, 24, kStatusBack);
    Text(map_.FontB, "Demo folder: the next build overwrites it; use --root DIR",
         {224, 528, 800, 552}, kLeftLine, kFailColour);
  }
  const int cx = MapPixelToCell(map_.MouseMapX), cy = MapPixelToCell(map_.MouseMapY);
  const uint32_t cell = map_.CellAt(cx, cy);
  char line[200];
  std::snprintf(line, sizeof line,
                "%s%s %d,%d  cell %d,%d  B%d S%d D%d R%d E%d  st %d  ly %d  undo %d",
                map_.MapName().c_str(), Dirty ? "*" : "", map_.MouseMapX, map_.MouseMapY, cx, cy,
                CellBlocked(cell) ? 1 : 0, CellSound(cell), CellDoor(cell), CellRegion(cell),
                CellEvent(cell), map_.SubState, static_cast<int>(Layer), UndoDepth());
  DrawColourBox(220, 576, 580, 24, kStatusBack);
  Text(map_.FontB, line, {224, 576, 800, 600}, kLeftLine, kWhite);
  // What the editor waits for comes first; a result is shown while it is fresh.
  if (const char* hint = Hint()) {
    DrawColourBox(220, 552, 580, 24, kStatusBack);
    Text(map_.FontB, hint, {224, 552, 800, 576}, kLeftLine, kHintColour);
  } else if (!Status.empty() && map_.Now - StatusTime < kStatusShownMs) {
    DrawColourBox(220, 552, 580, 24, kStatusBack);
    Text(map_.FontA, platform::Utf8ToBig5(Status), {224, 552, 800, 576}, kLeftLine,
         StatusFailed ? kFailColour : kOkColour);
  }
}

// ---- Keys ----

void Editor::KeyStep() {
  if (map_.SubState == SUB_EDIT_INPUT) {
    // The box takes its characters from the window's character messages. A key let go while
    // it is open is never seen: none counts as held afterwards (B would pick objects up).
    FlushKeyboard();
    keys_ = HeldKeys{};
    std::fill(std::begin(held_), std::end(held_), false);
    return;
  }
  platform::KeyEvent events[32];
  const size_t n = ReadKeyboard(events, 32);
  for (size_t i = 0; i < n; ++i) {
    if (events[i].data & 0x80)
      KeyDown(events[i].code);
    else
      KeyUp(events[i].code);
  }
}

void Editor::KeyDown(uint8_t code) {
  held_[code] = true;
  if (keys_.Apply({code, 0x80})) return;
  const bool ctrl = keys_.Ctrl != 0;
  // Nothing carried is lost to a key that leaves, saves, undoes, plays or opens the menu: it
  // goes back where it came from first. Space then does nothing more.
  const bool carrying = Carrying();
  if (code == DIK_SPACE || code == DIK_Q || code == DIK_F5 ||
      (ctrl && (code == DIK_S || code == DIK_Z || code == DIK_Y))) {
    PutBack();
    if (code == DIK_SPACE && carrying) return;
  }
  if (code == DIK_DELETE && carrying) {
    DeleteCarried();
    return;
  }
  const int state = map_.SubState;
  switch (code) {
    case DIK_Q:
      if (state == SUB_FREE || state == SUB_EDIT_INFO || state == SUB_EDIT_HELP)
        AskThen(Pending::kQuit);
      break;
    case DIK_U:
      if (state == SUB_FREE)
        map_.SubState = SUB_EDIT_INFO;
      else if (state == SUB_EDIT_INFO)
        map_.SubState = SUB_FREE;
      break;
    case DIK_F1:
      if (state == SUB_FREE)
        map_.SubState = SUB_EDIT_HELP;
      else if (state == SUB_EDIT_HELP)
        map_.SubState = SUB_FREE;
      break;
    case DIK_A:
      if (state == SUB_FREE) {
        GridShown = !GridShown;
        map_.Load2Texture();
        PressCellX = PressCellY = -1;
        Layer = LAYER_NONE;
      }
      break;
    case DIK_S:
      if (ctrl && state == SUB_FREE) Save();
      break;
    case DIK_Z:
      if (ctrl && state == SUB_FREE) Undo();
      break;
    case DIK_Y:
      if (ctrl && state == SUB_FREE) Redo();
      break;
    case DIK_SPACE:
      if (state == SUB_FREE || state == SUB_EDIT_MENU || state == SUB_EDIT_INFO ||
          state == SUB_EDIT_HELP)
        OpenMenu(MENU_MAIN);
      break;
    case DIK_I:
      if (state == SUB_FREE) Click = ClickMode::kPersonId;
      break;
    case DIK_D:
      if (state == SUB_FREE) Click = ClickMode::kPersonDir;
      break;
    case DIK_PRIOR:
    case DIK_NEXT:
      if (state == SUB_EDIT_PLACE) Corner = code == DIK_PRIOR ? 1 : 3;
      break;
    case DIK_DELETE:
      if (state == SUB_EDIT_PICKER) DeleteTexture(PickerChoice);
      break;
    case DIK_F5:
      if (state == SUB_FREE) PlayHere();
      break;
    case DIK_ADD:
      DoubleSize = !DoubleSize;
      break;
    case DIK_HOME:
      if (state == SUB_EDIT_PLACE) {
        Corner = 0;
      } else if (state == SUB_FREE) {
        map_.CameraX = map_.CameraY = 0;
        map_.Load2Texture();
      }
      break;
    case DIK_END:
      if (state == SUB_EDIT_PLACE) {
        Corner = 2;
      } else if (state == SUB_FREE) {
        map_.CameraX = 0;
        map_.CameraY = std::max(0, map_.Floor.MapHeight - (kScreenH + 2));
        map_.Load2Texture();
      }
      break;
    default:
      break;
  }
}

void Editor::KeyUp(uint8_t code) {
  held_[code] = false;
  int dx = 0, dy = 0;
  if (code == DIK_LEFT) dx = -1;
  if (code == DIK_RIGHT) dx = 1;
  if (code == DIK_UP) dy = -1;
  if (code == DIK_DOWN) dy = 1;
  keys_.Apply({code, 0});
  if (code == DIK_H && map_.SubState == SUB_EDIT_PLACE && Placing)
    Placing->Obj.Colour = Placing->Obj.Colour == 0x80FFFFFFu ? 0x00FFFFFFu : 0x80FFFFFFu;
  else if (code == DIK_H && map_.SubState == SUB_FREE && !Carrying())
    ToggleHidden(::MouseX, ::MouseY);
  if (dx || dy) {
    ::MouseX = std::clamp(::MouseX + dx, 0, kScreenW - 1);
    ::MouseY = std::clamp(::MouseY + dy, 0, kScreenH - 1);
    if (ghWnd) ghWnd->SetCursorPos(::MouseX, ::MouseY);
  }
}

// ---- Mouse ----

void Editor::LButtonDown(int x, int y) {
  if (map_.SubState == SUB_EDIT_FILES && files_) {
    files_->LeftPress(x, y);
  } else if (map_.SubState == SUB_EDIT_TEXRECT) {
    if (x < 512 && y < 512) {
      const int scale = DoubleSize ? 2 : 1;
      RectStartX = RectEndX = (x + static_cast<int>(ViewX)) / scale;
      RectStartY = RectEndY = (y + static_cast<int>(ViewY)) / scale;
      RectPressing = true;
    }
  } else if (map_.SubState == SUB_EDIT_PLACE && Placing) {
    PlaceObject(map_.CameraX + x, map_.CameraY + y, keys_.Ctrl != 0);
  } else if (map_.SubState >= SUB_EDIT_OBJ_Z && map_.SubState <= SUB_EDIT_RESET_Z) {
    ObjectClick(x, y);
  } else if (map_.SubState == SUB_FREE && (CarryPerson >= 0 || CarryEffect >= 0)) {
    PutDown(map_.CameraX + x, map_.CameraY + y);
  } else if (map_.SubState == SUB_FREE && Click != ClickMode::kNone) {
    ClickFigure(x, y);
  } else if (map_.SubState == SUB_FREE && held_[DIK_B]) {
    PickUpObject(x, y, held_[DIK_C]);
  } else if (map_.SubState == SUB_FREE && held_[DIK_N]) {
    PickUpFigure(x, y);
  } else if (map_.SubState == SUB_FREE && held_[DIK_M]) {
    PickUpEffect(x, y);
  } else if (map_.SubState == SUB_FREE && GridShown && Layer != LAYER_NONE) {
    PressCellX = MapPixelToCell(map_.CameraX + x);
    PressCellY = MapPixelToCell(map_.CameraY + y);
  }
}

void Editor::LButtonUp(int x, int y) {
  switch (map_.SubState) {
    case SUB_EDIT_MENU: {
      if (!menu_) break;
      const int item = menu_->ItemAt(x, y);
      if (item < 0) break;
      const MenuKind kind = menu_kind_;
      menu_.reset();
      map_.SubState = SUB_FREE;
      RunMenuItem(kind, item);
      break;
    }
    case SUB_EDIT_FILES:
      if (!files_) break;
      if (files_->LeftRelease(x, y)) PlayWave(SndClick, 0);
      if (files_->Result == FILES_CONFIRMED) {
        FinishFiles();
      } else if (files_->Result == FILES_CANCELLED) {
        files_.reset();
        map_.SubState = SUB_FREE;
      }
      break;
    case SUB_EDIT_PICKER:
      if (PickerChoice >= 0) {
        RectStartX = RectStartY = RectEndX = RectEndY = -1;
        ViewX = ViewY = 0;
        map_.SubState = SUB_EDIT_TEXRECT;
      }
      break;
    case SUB_EDIT_TEXRECT:
      if (RectPressing) {
        RectPressing = false;
      } else if (x >= 600 && x < 680 && y >= 10 && y < 40) {
        TexRectConfirm();
      }
      break;
    case SUB_FREE:
      if (PressCellX >= 0 && GridShown && Layer != LAYER_NONE) {
        const CellRect r{PressCellX, PressCellY, MapPixelToCell(map_.CameraX + x),
                         MapPixelToCell(map_.CameraY + y)};
        Paint(r, keys_.Ctrl != 0);
      }
      PressCellX = PressCellY = -1;
      break;
    default:
      break;
  }
}

void Editor::RButtonUp(int, int) {
  // The right button's release cancels whatever is open or under way.
  menu_.reset();
  files_.reset();
  input_.reset();
  PutBack();
  EndObjectOp();
  ObjTarget = -1;
  Click = ClickMode::kNone;
  RectPressing = false;
  pending_ = Pending::kNone;
  PressCellX = PressCellY = -1;
  if (map_.SubState != SUB_TO_TITLE) map_.SubState = SUB_FREE;
}

void Editor::CharInput(uint32_t ch) {
  if (map_.SubState != SUB_EDIT_INPUT || !input_) return;
  input_->Char(ch);
  if (input_->Result == INPUT_CONFIRMED) {
    FinishInput();
  } else if (input_->Result == INPUT_CANCELLED) {
    input_.reset();
    map_.SubState = SUB_FREE;
  }
}

// ---- Menus and widgets ----

void Editor::OpenMenu(MenuKind kind) {
  menu_ = std::make_unique<MenuList>(kind == MENU_MAIN ? 0 : 40, kind == MENU_MAIN ? 0 : 20);
  for (const char* item : kMenuItems[kind])
    if (item) menu_->Add(Big5(item));
  menu_kind_ = kind;
  map_.SubState = SUB_EDIT_MENU;
}

void Editor::OpenFiles(FileAction action, const std::string& pattern, const std::string& folder) {
  files_ = std::make_unique<FileListBox>();
  files_->Open(pattern, folder);
  file_action_ = action;
  map_.SubState = SUB_EDIT_FILES;
}

void Editor::OpenInput(InputKind kind, const std::string& prompt_utf8, std::string text,
                       size_t max_length, bool numeric, int64_t min, int64_t max) {
  input_ = std::make_unique<InputBox>();
  input_->Open(std::move(text), max_length, !numeric, true);
  input_->Prompt = Big5(prompt_utf8.c_str());
  if (numeric) {
    input_->Min = min;
    input_->Max = max;
  }
  input_kind_ = kind;
  map_.SubState = SUB_EDIT_INPUT;
  FlushKeyboard();
}

void Editor::RunMenuItem(MenuKind kind, int item) {
  switch (kind) {
    case MENU_MAIN:
      if (item >= 0 && item <= 3)
        OpenMenu(static_cast<MenuKind>(MENU_FILES + item));
      else if (item == 4)
        Leave();
      break;
    case MENU_FILES:
      switch (item) {
        case FILES_NEW:
          AskThen(Pending::kNew);
          break;
        case FILES_LOAD:
          AskThen(Pending::kLoad);
          break;
        case FILES_SAVE:
          Save();
          break;
        case FILES_FLOOR:
          AskThen(Pending::kLoadFloor);
          break;
        case FILES_INFO:
          OpenFiles(FILE_MAP_INFO, "*.Mif", kMapFolder);
          break;
        case FILES_SAVE_INFO:
          SaveMapInfo();
          break;
        case FILES_RENAME:
          OpenInput(INPUT_RENAME, "輸入更新空間名稱︰", map_.MapName(), kMaxMapName, false, 0, 0);
          break;
        case FILES_EXPORT:
          ExportPicture();
          break;
        case FILES_LEAVE:
          AskThen(Pending::kQuit);
          break;
        default:
          break;
      }
      break;
    case MENU_CELLS: {
      // The fill items sit at even places after the first; the set items have no action.
      static constexpr CellLayer kLayers[] = {LAYER_BLOCK,  LAYER_NONE, LAYER_SOUND,
                                              LAYER_NONE,   LAYER_DOOR, LAYER_NONE,
                                              LAYER_REGION, LAYER_NONE, LAYER_EVENT};
      if (item >= 0 && item < static_cast<int>(std::size(kLayers)) && kLayers[item] != LAYER_NONE)
        ChooseLayer(kLayers[item]);
      break;
    }
    case MENU_OBJECTS:
      ObjectMenu(item);
      break;
    case MENU_PEOPLE:
      switch (item) {
        case 0:
          OpenFiles(FILE_PERSON, "*.Anm", "Data\\Anm");
          break;
        case 2:
          Click = ClickMode::kPersonAction;
          break;
        case 3:
          Click = ClickMode::kPersonDir;
          break;
        case 4:
          Click = ClickMode::kPersonId;
          break;
        case 5:
          OpenFiles(FILE_EFFECT, "*.Anm", "Data\\Anm");
          break;
        case 6:
          Click = ClickMode::kEffectSpeed;
          break;
        case 7:
          Click = ClickMode::kEffectType;
          break;
        default:
          break;
      }
      break;
    case MENU_CONFIRM:
      if (item == 0)
        RunPending();
      else
        pending_ = Pending::kNone;
      break;
  }
}

void Editor::ChooseLayer(CellLayer layer) {
  Layer = layer;
  if (!GridShown) {
    GridShown = true;
    map_.Load2Texture();
  }
  struct Ask {
    CellLayer layer;
    InputKind kind;
    const char* prompt;
  };
  static constexpr Ask kAsks[] = {
      {LAYER_SOUND, INPUT_SOUND, "輸入音效號碼︰0 - 3"},
      {LAYER_DOOR, INPUT_DOOR, "輸入門口號碼︰0 - 31"},
      {LAYER_REGION, INPUT_REGION, "輸入區域號碼︰0 - 31"},
      {LAYER_EVENT, INPUT_EVENT, "輸入事件ID號碼︰ 0 - 16383"},
  };
  for (const Ask& a : kAsks)
    if (a.layer == layer)
      OpenInput(a.kind, a.prompt, std::to_string(LayerValues[layer]), 6, true, 0, LayerMax(layer));
}

void Editor::FinishFiles() {
  const std::string file = files_->ChosenFile();
  const bool folder = !files_->Chosen.empty() && files_->ChosenFile().empty();
  const FileAction action = file_action_;
  files_.reset();
  map_.SubState = SUB_FREE;
  if (file.empty()) {
    Report(false, folder ? "a folder cannot be opened as a file" : "no file was chosen");
    return;
  }
  switch (action) {
    case FILE_SPACE:
      LoadSpace(file);
      break;
    case FILE_FLOOR:
      LoadFloor(file);
      break;
    case FILE_MAP_INFO:
      LoadMapInfoFile(file);
      break;
    case FILE_TEXTURE:
      AddTexture(file);
      break;
    case FILE_PERSON:
    case FILE_EFFECT: {
      const std::string anm = file.substr(0, file.rfind('.'));
      if (action == FILE_PERSON)
        BeginPerson(anm);
      else
        BeginEffect(anm);
      break;
    }
    default:
      break;
  }
}

void Editor::FinishInput() {
  const InputKind kind = input_kind_;
  const std::string text = input_->Text;
  const auto number = input_->Number();
  if (kind == INPUT_NEW_NAME || kind == INPUT_RENAME) {
    const std::string problem = MapNameProblem(text);
    if (!problem.empty()) {
      // The box stays open for the user to correct the name.
      input_->Result = INPUT_OPEN;
      Report(false, "map name \"" + platform::PrintableName(text) + "\": " + problem);
      return;
    }
  }
  input_.reset();
  map_.SubState = SUB_FREE;
  switch (kind) {
    case INPUT_NEW_NAME:
      NewSpace(text);
      break;
    case INPUT_RENAME: {
      const bool other = platform::FoldCase(text) != platform::FoldCase(map_.MapName());
      if (other && GameRoot && GameRoot->Exists(std::string(kMapFolder) + "\\" + text + ".Map")) {
        pending_arg_ = text;
        pending_ = Pending::kRenameOver;
        OpenMenu(MENU_CONFIRM);
      } else {
        Rename(text);
      }
      break;
    }
    case INPUT_PERSON_ID:
    case INPUT_PERSON_DIR:
    case INPUT_PERSON_ACTION:
      if (ClickTarget >= 0 && static_cast<size_t>(ClickTarget) < map_.Content.Actors.size()) {
        HumanAnm& a = *map_.Content.Actors[static_cast<size_t>(ClickTarget)];
        Snapshot before = Take();
        if (kind == INPUT_PERSON_ID && number) {
          a.ID = static_cast<int>(*number);
        } else if (kind == INPUT_PERSON_DIR && number) {
          a.SetAction(a.ActionCode, static_cast<int>(*number), 0);
        } else if (kind == INPUT_PERSON_ACTION) {
          const int code = ActionCodeOf(text.c_str());
          if (code < 0) {
            Report(false, "no action is called \"" + platform::PrintableName(text) + "\"");
            break;
          }
          a.SetAction(code, a.Dir, 0);
        }
        Push(std::move(before));
        Dirty = true;
      }
      break;
    case INPUT_EFFECT_SPEED:
    case INPUT_EFFECT_TYPE:
      if (number && ClickTarget >= 0 &&
          static_cast<size_t>(ClickTarget) < map_.Content.MapEffects.size()) {
        EFFECT_ANM& e = *map_.Content.MapEffects[static_cast<size_t>(ClickTarget)].Anm;
        Push(Take());
        if (kind == INPUT_EFFECT_SPEED)
          e.FrameInterval = static_cast<uint32_t>(*number);
        else
          e.Obj.DrawMode = static_cast<int32_t>(*number);
        Dirty = true;
      }
      break;
    case INPUT_OBJ_Z:
    case INPUT_OBJ_W:
      if (number) FinishObjectInput(kind, *number);
      break;
    case INPUT_SOUND:
    case INPUT_DOOR:
    case INPUT_REGION:
    case INPUT_EVENT:
      if (number) LayerValues[Layer] = static_cast<int>(*number);
      break;
    default:
      break;
  }
}

void Editor::AskThen(Pending what) {
  pending_ = what;
  if (Dirty)
    OpenMenu(MENU_CONFIRM);
  else
    RunPending();
}

void Editor::RunPending() {
  const Pending what = pending_;
  pending_ = Pending::kNone;
  switch (what) {
    case Pending::kNew:
      OpenInput(INPUT_NEW_NAME, "輸入新空間名稱︰", "", kMaxMapName, false, 0, 0);
      break;
    case Pending::kLoad:
      OpenFiles(FILE_SPACE, "*.MAP", kMapFolder);
      break;
    case Pending::kLoadFloor:
      OpenFiles(FILE_FLOOR, "*.MT16", kMapFolder);
      break;
    case Pending::kQuit:
      TraceEvent("editor", ", \"operation\": \"quit\"");
      map_.SubState = SUB_TO_TITLE;
      break;
    case Pending::kRenameOver:
      Rename(pending_arg_);
      break;
    case Pending::kNone:
      break;
  }
}

// ---- File operations ----

void Editor::Report(bool ok, const std::string& what) {
  Status = what;
  StatusFailed = !ok;
  StatusTime = map_.Now;
  if (!ok) platform::LogProblem("editor: %s\n", what.c_str());
  // Success and failure sound different as well as look different.
  PlayWave(ok ? SndClick : SndWarning, 0);
}

bool Editor::Save() {
  PutBack();
  const std::string name = map_.MapName();
  const std::string problem = MapNameProblem(name);
  std::string error;
  bool ok = false;
  if (!problem.empty()) {
    error = "map name \"" + platform::PrintableName(name) + "\": " + problem;
  } else if (!GameRoot) {
    error = "no game root to save into";
  } else {
    const std::string base = std::string(kMapFolder) + "\\" + name;
    const std::vector<FileToSave> files = {
        {base + ".Map", BuildMapFile(map_.ToFileData())},
        {base + ".NPC", BuildNpcFile(map_.PeopleRecords())},
        {base + ".Mif", BuildMif(map_.Grid)},
    };
    ok = SaveFiles(*GameRoot, files, &error);
  }
  if (ok) Dirty = false;
  TraceEvent("editor", ", \"operation\": \"save\", \"map\": \"" + JsonText(name) +
                           "\", \"ok\": " + (ok ? "true" : "false"));
  Report(ok, ok ? "saved " + name + ".Map, .NPC and .Mif" : "save failed: " + error);
  return ok;
}

bool Editor::SaveMapInfo() {
  const std::string name = map_.MapName();
  std::string error = MapNameProblem(name);
  bool ok = false;
  if (error.empty() && GameRoot)
    ok = SaveFiles(*GameRoot,
                   {{std::string(kMapFolder) + "\\" + name + ".Mif", BuildMif(map_.Grid)}}, &error);
  TraceEvent("editor", ", \"operation\": \"save_info\", \"map\": \"" + JsonText(name) +
                           "\", \"ok\": " + (ok ? "true" : "false"));
  Report(ok, ok ? "saved " + name + ".Mif" : "save failed: " + error);
  return ok;
}

bool Editor::ExportPicture() {
  const std::string name = map_.MapName();
  std::string error = MapNameProblem(name);
  bool ok = false;
  if (error.empty()) {
    const auto picture = RenderMapPicture(map_, &error);
    if (!picture.empty() && GameRoot)
      ok = SaveFiles(*GameRoot,
                     {{std::string(kMapFolder) + "\\" + name + ".BMP",
                       BuildBmp565(map_.Floor.MapWidth, map_.Floor.MapHeight, picture)}},
                     &error);
  }
  TraceEvent("editor", ", \"operation\": \"export\", \"map\": \"" + JsonText(name) +
                           "\", \"ok\": " + (ok ? "true" : "false"));
  Report(ok, ok ? "wrote " + name + ".BMP" : "export failed: " + error);
  return ok;
}

void Editor::MakeBlank(const std::string& name) {
  map_.ClearMap();
  SetField(map_.Header.MapName, name);
  SetField(map_.Header.FloorName, "Blank");
  map_.CameraX = map_.CameraY = 0;
  if (map_.LoadM16Floor(std::string(kMapFolder) + "\\Blank.MT16")) {
    map_.GridWidth = map_.Floor.MapWidth / kCellSize;
    map_.GridHeight = map_.Floor.MapHeight / kCellSize;
  }
  map_.Grid.assign(static_cast<size_t>(map_.GridWidth) * map_.GridHeight, 0);
  GridChanged();
}

void Editor::NewSpace(const std::string& name) {
  MakeBlank(name);
  ResetHistory();
  Dirty = false;
  TraceEvent("editor", ", \"operation\": \"new\", \"map\": \"" + JsonText(name) + "\"");
  Report(true, "new map " + name);
}

bool Editor::LoadSpace(const std::string& file) {
  const int old_x = map_.CameraX, old_y = map_.CameraY;
  map_.CameraX = map_.CameraY = 0;
  const bool ok = map_.LoadProject(file);
  if (!ok) {
    map_.CameraX = old_x;
    map_.CameraY = old_y;
  } else {
    ResetHistory();
    Dirty = false;
  }
  TraceEvent("editor", ", \"operation\": \"load\", \"map\": \"" + JsonText(file) +
                           "\", \"ok\": " + (ok ? "true" : "false"));
  Report(ok, ok ? "loaded " + file : "cannot load Data\\Map\\" + file + " (see the log)");
  return ok;
}

bool Editor::LoadFloor(const std::string& file) {
  const int old_x = map_.CameraX, old_y = map_.CameraY;
  map_.CameraX = map_.CameraY = 0;
  if (!map_.LoadM16Floor(std::string(kMapFolder) + "\\" + file)) {
    map_.CameraX = old_x;
    map_.CameraY = old_y;
    Report(false, "cannot open the floor Data\\Map\\" + file);
    return false;
  }
  // The floor's name is the file's without ".MT16".
  SetField(map_.Header.FloorName, file.size() > 5 ? file.substr(0, file.size() - 5) : file);
  map_.GridWidth = map_.Floor.MapWidth / kCellSize;
  map_.GridHeight = map_.Floor.MapHeight / kCellSize;
  map_.Grid.assign(static_cast<size_t>(map_.GridWidth) * map_.GridHeight, 0);
  map_.ReadMapInfo();
  GridChanged();
  ResetHistory();
  Dirty = true;
  TraceEvent("editor", ", \"operation\": \"floor\", \"map\": \"" + JsonText(file) + "\"");
  Report(true, "floor " + file);
  return true;
}

bool Editor::LoadMapInfoFile(const std::string& file) {
  const std::string path = std::string(kMapFolder) + "\\" + file;
  std::string error;
  auto bytes = GameRoot ? GameRoot->ReadAll(path, &error) : std::nullopt;
  auto grid = bytes ? ParseMif(*bytes, map_.Grid.size()) : std::nullopt;
  if (!grid) {
    Report(false, bytes ? path + " does not hold a " + std::to_string(map_.GridWidth) + " x " +
                              std::to_string(map_.GridHeight) + " grid"
                        : error);
    return false;
  }
  Remember();
  map_.Grid = std::move(*grid);
  GridChanged();
  Dirty = true;
  Report(true, "cells from " + file);
  return true;
}

void Editor::Rename(const std::string& name) {
  SetField(map_.Header.MapName, name);
  Dirty = true;
  TraceEvent("editor", ", \"operation\": \"rename\", \"map\": \"" + JsonText(name) + "\"");
  Report(true, "the map is now " + name + " (written at the next save)");
}

void Editor::Leave() {
  PutBack();
  ClearScreen();
  SetField(map_.Header.MapName, "Temp");
  Save();
  map_.SubState = SUB_TO_TITLE;
}

// ---- Play this map ----

std::string PlayMapName(const std::string& edited) {
  // The game reads map names upper-cased.
  char name[16] = {};
  SetField(name, edited);
  UpperMapName(name);
  return IsDungeonName(name) ? "DPLAYTEST" : "PLAYTEST";
}

bool Editor::PlayHere() {
  PutBack();
  if (map_.SubState != SUB_FREE) return false;
  const int x = map_.MouseMapX, y = map_.MouseMapY;
  if (!map_.Floor.Loaded() || x < 0 || y < 0 || x >= map_.Floor.MapWidth ||
      y >= map_.Floor.MapHeight) {
    Report(false, "play: the cursor is not on the map");
    return false;
  }
  if (CellBlocked(map_.CellAt(x / kCellSize, y / kCellSize))) {
    Report(false, "play: the cell under the cursor is blocked; the hero cannot stand there");
    return false;
  }
  // The edited map's own files stay as they are: the game reads a copy under the scratch name.
  const std::string name = PlayMapName(map_.MapName());
  MapFileData data = map_.ToFileData();
  SetField(data.Header.MapName, name);
  const std::string base = std::string(kMapFolder) + "\\" + name;
  const std::vector<FileToSave> files = {{base + ".Map", BuildMapFile(data)},
                                         {base + ".NPC", BuildNpcFile(map_.PeopleRecords())},
                                         {base + ".Mif", BuildMif(map_.Grid)}};
  std::string error = GameRoot ? "" : "no game root to save into";
  const bool ok = GameRoot && SaveFiles(*GameRoot, files, &error);
  // The scratch map's earlier copy is worth nothing.
  if (ok)
    for (const FileToSave& f : files) GameRoot->Remove(f.Name + ".bak");
  TraceEvent("editor", ", \"operation\": \"play\", \"map\": \"" + name +
                           "\", \"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(y) +
                           ", \"ok\": " + (ok ? "true" : "false"));
  if (!ok) {
    Report(false, "play: " + error);
    return false;
  }
  play_ = PlayRequest{name, x, y};
  return true;
}

std::optional<PlayRequest> Editor::TakePlayRequest() {
  auto request = std::move(play_);
  play_.reset();
  return request;
}

void Editor::Resume(bool played) {
  // The game had the path finder, the keys and the mouse: the editor takes them back as it left
  // them, with no key still counted as held.
  keys_ = HeldKeys{};
  std::fill(std::begin(held_), std::end(held_), false);
  PressCellX = PressCellY = -1;
  GridChanged();
  map_.Load2Texture();
  map_.SubState = SUB_FREE;
  map_.Now = map_.LastFrame = ::GetTickCount();
  TraceEvent("editor",
             ", \"operation\": \"resume\", \"map\": \"" + JsonText(map_.MapName()) + "\"");
  Report(played, played ? "back from playing " + map_.MapName()
                        : "play: the game could not start on the map (see the log)");
}

void Editor::GridChanged() {
  PathFinder.Setup(map_.Grid.data(), map_.GridWidth, map_.GridHeight);
  PathFinder.GridChanged();
}

// ---- Cells ----

void Editor::Paint(CellRect cells, bool clear_block) {
  if (Layer == LAYER_NONE) return;
  const int value = Layer == LAYER_BLOCK ? (clear_block ? 0 : 1) : LayerValues[Layer];
  Snapshot before = Take();
  if (PaintCells(map_.Grid, map_.GridWidth, map_.GridHeight, cells, Layer, value) == 0) return;
  Push(std::move(before));
  Dirty = true;
  if (Layer == LAYER_BLOCK) PathFinder.GridChanged();
  TraceEvent("editor", ", \"operation\": \"paint\", \"layer\": " + std::to_string(Layer) +
                           ", \"value\": " + std::to_string(value));
}

// ---- Objects ----

PlacedAt PlaceByCorner(int corner, int map_x, int map_y, float width, float high) {
  PlacedAt p{static_cast<float>(map_x), static_cast<float>(map_y)};
  if (corner == 1 || corner == 3) p.X -= width;
  if (corner == 2 || corner == 3) p.Y -= high;
  return p;
}

bool Editor::AddTexture(const std::string& file) {
  const size_t dot = file.rfind('.');
  const std::string name = file.substr(0, dot);
  if (name.empty() || name.size() > 15) {
    Report(false, "texture name \"" + platform::PrintableName(file) + "\" does not fit 15 letters");
    return false;
  }
  for (const MapTexture& t : map_.Content.Textures)
    if (platform::FoldCase(FieldText(t.Rec.Name)) == platform::FoldCase(name)) {
      Report(false, "texture " + name + " is already loaded");
      return false;
    }
  const std::string path = "Data\\Map\\Obj\\" + file;
  int w = 0, h = 0;
  MapTexture mt;
  mt.Tex.reset(LoadRLE16Texture(path.c_str(), &w, &h, 0));
  if (!mt.Tex) {
    Report(false, "cannot read the texture " + path);
    return false;
  }
  mt.Rec.Id = map_.Content.Textures.empty() ? 0 : map_.Content.Textures.back().Rec.Id + 1;
  mt.Rec.Width = static_cast<uint32_t>(w);
  mt.Rec.Height = static_cast<uint32_t>(h);
  SetField(mt.Rec.Name, name);
  map_.Content.Textures.push_back(std::move(mt));
  Dirty = true;
  TraceEvent("editor", ", \"operation\": \"texture\", \"map\": \"" + JsonText(name) + "\"");
  Report(true, "texture " + name);
  return true;
}

void Editor::BeginPlacing(int index, platform::RECT src, bool shadow) {
  if (index < 0 || static_cast<size_t>(index) >= map_.Content.Textures.size()) return;
  ObjRec r;
  r.TexIndex = index;
  r.Left = src.left;
  r.Top = src.top;
  r.Right = src.right;
  r.Bottom = src.bottom;
  r.Width = src.right - src.left;
  r.High = src.bottom - src.top;
  r.Kind = shadow ? TOBJ_FLAT : TOBJ_NONE;
  Placing = MakeMapObj(r, map_.Content.Textures);
  Placing->Obj.Colour = 0x80FFFFFFu;
  for (int i = 0; i < 4; ++i)
    Placing->Obj.UV[i] = static_cast<float>(i % 2 == 0 ? (i == 0 ? src.left : src.right)
                                                       : (i == 1 ? src.top : src.bottom)) /
                         1024.0f;
  map_.SubState = SUB_EDIT_PLACE;
}

void Editor::PlaceObject(int map_x, int map_y, bool keep_w) {
  if (!Placing) return;
  // A moved object left the list when it was picked up: the step begins before that.
  Snapshot before = MoveFrom >= 0 ? std::move(carry_before_) : Take();
  carry_before_ = {};
  MoveFrom = -1;
  ObjRec r = ObjRecord(*Placing);
  const PlacedAt at =
      PlaceByCorner(Corner, map_x, map_y, static_cast<float>(r.Width), static_cast<float>(r.High));
  // A dividing line moves with its object.
  const float dx = at.X - r.X, dy = at.Y - r.Y;
  if (r.Kind == TOBJ_LINED) {
    r.Line[0] += dx;
    r.Line[1] += dy;
    r.Line[2] += dx;
    r.Line[3] += dy;
  }
  r.X = at.X;
  r.Y = at.Y;
  if (!keep_w) r.W = DepthKeyOf(r.X, r.Y, r.Z, static_cast<float>(r.High));
  // A flat object's keys are 0, in its file too.
  if (r.Kind == TOBJ_FLAT) r.W = 0;
  r.Id = map_.Content.Objects.empty() ? 0 : map_.Content.Objects.back()->Id + 1;
  auto placed = MakeMapObj(r, map_.Content.Textures);
  map_.Content.Objects.push_back(std::move(placed));
  Placing.reset();
  map_.SubState = SUB_FREE;
  Push(std::move(before));
  Dirty = true;
  TraceEvent("editor",
             ", \"operation\": \"place\", \"x\": " + std::to_string(static_cast<int>(r.X)) +
                 ", \"y\": " + std::to_string(static_cast<int>(r.Y)));
}

void Editor::DrawPicker() {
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
    if (x > 700) {
      x = 0;
      y += 105;
    }
  }
}

void Editor::TexRectFrame() {
  const float step = static_cast<float>(map_.FrameDelta) * 0.5f;
  const bool left = keys_.KeyLeft || (::MouseX <= 0), right = keys_.KeyRight || ::MouseX == 511;
  const bool up = keys_.KeyUp || ::MouseY <= 0, down = keys_.KeyDown || ::MouseY == 511;
  if (left) ViewX -= step;
  if (right) ViewX += step;
  if (up) ViewY -= step;
  if (down) ViewY += step;
  ViewX = std::clamp(ViewX, 0.0f, 512.0f);
  ViewY = std::clamp(ViewY, 0.0f, 512.0f);
  if (RectPressing && ::LButtonDown) {
    const int scale = DoubleSize ? 2 : 1;
    RectEndX = (std::clamp(::MouseX, 0, 511) + static_cast<int>(ViewX)) / scale;
    RectEndY = (std::clamp(::MouseY, 0, 511) + static_cast<int>(ViewY)) / scale;
    // The rectangle stays on the texture.
    if (PickerChoice >= 0 && static_cast<size_t>(PickerChoice) < map_.Content.Textures.size()) {
      const TexRec& t = map_.Content.Textures[static_cast<size_t>(PickerChoice)].Rec;
      RectEndX = std::min(RectEndX, static_cast<int>(t.Width));
      RectEndY = std::min(RectEndY, static_cast<int>(t.Height));
      RectStartX = std::min(RectStartX, static_cast<int>(t.Width));
      RectStartY = std::min(RectStartY, static_cast<int>(t.Height));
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
    const int vx = static_cast<int>(ViewX) / scale, vy = static_cast<int>(ViewY) / scale;
    platform::RECT src{vx, vy, vx + 512 / scale, vy + 512 / scale};
    DrawSpriteScaled(0, 0, 512, 512, mt->Tex.get(), &src, kWhite);
  }
  const bool has_rect = RectStartX >= 0 && RectEndX != RectStartX && RectEndY != RectStartY;
  if (RectStartX >= 0) {
    const int l = std::min(RectStartX, RectEndX) * scale - static_cast<int>(ViewX);
    const int t = std::min(RectStartY, RectEndY) * scale - static_cast<int>(ViewY);
    DrawColourBox(static_cast<float>(l), static_cast<float>(t),
                  static_cast<float>(std::abs(RectEndX - RectStartX) * scale),
                  static_cast<float>(std::abs(RectEndY - RectStartY) * scale), 0x5000FF00u);
  }
  const bool hover = ::MouseX >= 600 && ::MouseX < 680 && ::MouseY >= 10 && ::MouseY < 40;
  DrawColourBox(600, 10, 80, 30, hover && has_rect ? 0xFFFF00FFu : 0x800000AFu);
  Text(map_.FontA, Big5("選取"), {600, 10, 680, 40}, kCentred, kWhite);
  char line[80];
  std::snprintf(line, sizeof line, "SX:%4d SY:%4d EX:%4d EY:%4d", RectStartX, RectStartY, RectEndX,
                RectEndY);
  Text(map_.FontA, line, {460, 60, 800, 84}, kLeftLine, kWhite);
  std::snprintf(line, sizeof line, "X:%4d Y:%4d", (::MouseX + static_cast<int>(ViewX)) / scale,
                (::MouseY + static_cast<int>(ViewY)) / scale);
  Text(map_.FontA, line, {460, 90, 800, 114}, kLeftLine, kWhite);
}

bool Editor::TexRectConfirm() {
  // Rectangles are normalised and an empty one is refused.
  const int l = std::min(RectStartX, RectEndX), r = std::max(RectStartX, RectEndX);
  const int t = std::min(RectStartY, RectEndY), b = std::max(RectStartY, RectEndY);
  if (RectStartX < 0 || l == r || t == b) return false;
  BeginPlacing(PickerChoice, {l, t, r, b}, PickShadow);
  return true;
}

void Editor::DrawPlacing() {
  if (!Placing) return;
  const TObj& o = Placing->Obj;
  const PlacedAt at = PlaceByCorner(Corner, map_.MouseMapX, map_.MouseMapY, o.Width, o.High);
  DrawSpriteScaled(at.X - static_cast<float>(map_.CameraX), at.Y - static_cast<float>(map_.CameraY),
                   o.Width, o.High, o.Texture, &o.Src, o.Colour);
}

// ---- Figures and effects ----

bool Editor::BeginPerson(const std::string& anm) {
  PutBack();
  if (anm.empty() || anm.size() > 15) {
    Report(false,
           "animation name \"" + platform::PrintableName(anm) + "\" does not fit 15 letters");
    return false;
  }
  carry_before_ = Take();
  auto a = std::make_unique<HumanAnm>(anm.c_str());
  a->ID = 0;
  a->SetActionByName("BSTAND", 0, 0);
  a->PosX = static_cast<float>(map_.MouseMapX);
  a->PosY = static_cast<float>(map_.MouseMapY);
  map_.Content.Actors.push_back(std::move(a));
  CarryPerson = static_cast<int>(map_.Content.Actors.size()) - 1;
  return true;
}

bool Editor::BeginEffect(const std::string& anm) {
  PutBack();
  if (anm.empty() || anm.size() > 15) {
    Report(false,
           "animation name \"" + platform::PrintableName(anm) + "\" does not fit 15 letters");
    return false;
  }
  carry_before_ = Take();
  EffRec r;
  SetField(r.Name, anm);
  r.Speed = 250;
  MapEffect e = MakeMapEffect(r);
  e.Anm->SetCurAnmByName("BSTAND", 0);
  map_.Content.MapEffects.push_back(std::move(e));
  CarryEffect = static_cast<int>(map_.Content.MapEffects.size()) - 1;
  return true;
}

void Editor::PutDown(int map_x, int map_y) {
  if (CarryPerson >= 0) {
    HumanAnm& a = *map_.Content.Actors[static_cast<size_t>(CarryPerson)];
    a.PosX = static_cast<float>(std::max(0, map_x) / 16 * 16);
    a.PosY = static_cast<float>(std::max(0, map_y) / 16 * 16);
    CarryPerson = -1;
  }
  if (CarryEffect >= 0) {
    EFFECT_ANM& e = *map_.Content.MapEffects[static_cast<size_t>(CarryEffect)].Anm;
    e.PosX = static_cast<float>(map_x);
    e.PosY = static_cast<float>(map_y);
    CarryEffect = -1;
  }
  CarryFromX = CarryFromY = -10000;
  Push(std::move(carry_before_));
  carry_before_ = {};
  Dirty = true;
  TraceEvent("editor", ", \"operation\": \"put_down\", \"x\": " + std::to_string(map_x) +
                           ", \"y\": " + std::to_string(map_y));
}

void Editor::DropCarried() {
  if (CarryPerson >= 0 && static_cast<size_t>(CarryPerson) < map_.Content.Actors.size()) {
    map_.World.Clear();
    map_.Content.Actors.erase(map_.Content.Actors.begin() + CarryPerson);
  }
  if (CarryEffect >= 0 && static_cast<size_t>(CarryEffect) < map_.Content.MapEffects.size()) {
    map_.World.Clear();
    map_.Content.MapEffects.erase(map_.Content.MapEffects.begin() + CarryEffect);
  }
  CarryPerson = CarryEffect = -1;
}

bool Editor::ClickFigure(int x, int y) {
  auto inside = [&](const TObj& o) {
    return x >= o.ScreenX && x < o.ScreenX + o.Width && y >= o.ScreenY && y < o.ScreenY + o.High;
  };
  const ClickMode mode = Click;
  ClickTarget = -1;
  if (mode == ClickMode::kEffectSpeed || mode == ClickMode::kEffectType) {
    for (size_t i = 0; i < map_.Content.MapEffects.size(); ++i)
      if (inside(map_.Content.MapEffects[i].Anm->Obj)) ClickTarget = static_cast<int>(i);
  } else {
    for (size_t i = 0; i < map_.Content.Actors.size(); ++i)
      if (inside(map_.Content.Actors[i]->Body)) ClickTarget = static_cast<int>(i);
  }
  // The input modes wait for a click on a figure or an effect.
  if (ClickTarget < 0) return false;
  Click = ClickMode::kNone;
  const size_t t = static_cast<size_t>(ClickTarget);
  switch (mode) {
    case ClickMode::kPersonId: {
      const HumanAnm& a = *map_.Content.Actors[t];
      OpenInput(INPUT_PERSON_ID,
                "輸入人物ＩＤ︰" + (a.Anm ? FieldText(a.Anm->Name) : std::string()),
                std::to_string(a.ID), 9, true, 0, 99999999);
      break;
    }
    case ClickMode::kPersonAction: {
      const HumanAnm& a = *map_.Content.Actors[t];
      std::string name;
      for (const ActionCodeRow& r : ActionCodeTable())
        if (r.Code == a.ActionCode) {
          name = FieldText(r.Name);
          break;
        }
      OpenInput(INPUT_PERSON_ACTION, "輸入人物動作︰", name, 15, false, 0, 0);
      break;
    }
    case ClickMode::kPersonDir:
      // Figures face eight ways.
      OpenInput(INPUT_PERSON_DIR, "輸入人物方向︰", std::to_string(map_.Content.Actors[t]->Dir), 1,
                true, 0, 7);
      break;
    case ClickMode::kEffectSpeed:
      OpenInput(INPUT_EFFECT_SPEED, "輸入特效速率︰",
                std::to_string(map_.Content.MapEffects[t].Anm->FrameInterval), 4, true, 30, 1000);
      break;
    case ClickMode::kEffectType:
      OpenInput(INPUT_EFFECT_TYPE, "輸入特效型態︰",
                std::to_string(map_.Content.MapEffects[t].Anm->Obj.DrawMode), 1, true, 0, 2);
      break;
    case ClickMode::kNone:
      break;
  }
  return true;
}

// ---- Undo ----

Editor::Snapshot Editor::Take() const {
  Snapshot s;
  s.Grid = map_.Grid;
  for (const MapTexture& t : map_.Content.Textures) s.Textures.push_back(t.Rec);
  for (const auto& m : map_.Content.Objects) {
    s.Objects.push_back(ObjRecord(*m));
    s.Colours.push_back(m->Obj.Colour);
  }
  s.People = map_.PeopleRecords();
  for (const MapEffect& e : map_.Content.MapEffects) s.Effects.push_back(EffectRecord(e));
  return s;
}

void Editor::Push(Snapshot s) {
  undo_.push_back(std::move(s));
  if (undo_.size() > kUndoLimit) undo_.erase(undo_.begin());
  redo_.clear();
}

void Editor::Remember() {
  Push(Take());
}

void Editor::Restore(const Snapshot& s) {
  if (s.Grid.size() == map_.Grid.size()) map_.Grid = s.Grid;
  PathFinder.GridChanged();
  // The world's draw list points at the objects: it is rebuilt from them every frame.
  map_.World.Clear();
  map_.Content.Objects.clear();
  RestoreTextures(s.Textures);
  for (size_t i = 0; i < s.Objects.size(); ++i) {
    map_.Content.Objects.push_back(MakeMapObj(s.Objects[i], map_.Content.Textures));
    if (i < s.Colours.size()) map_.Content.Objects.back()->Obj.Colour = s.Colours[i];
  }
  map_.Content.Actors.clear();
  for (const NpcRec& p : s.People) map_.Content.Actors.push_back(MakePerson(p));
  map_.Content.MapEffects.clear();
  for (const EffRec& e : s.Effects) map_.Content.MapEffects.push_back(MakeMapEffect(e));
  Dirty = true;
}

void Editor::RestoreTextures(const std::vector<TexRec>& recs) {
  auto same = [](const TexRec& a, const TexRec& b) {
    return a.Id == b.Id && a.Width == b.Width && a.Height == b.Height &&
           FieldText(a.Name) == FieldText(b.Name);
  };
  std::vector<MapTexture>& now = map_.Content.Textures;
  if (recs.size() == now.size() &&
      std::equal(recs.begin(), recs.end(), now.begin(),
                 [&](const TexRec& r, const MapTexture& t) { return same(r, t.Rec); }))
    return;
  // The snapshot's list in its order, so that its objects' indexes hold; a texture deleted
  // since comes back from its file. Loading a texture is no step of its own: undoing the edit
  // before it lets it go too.
  std::vector<MapTexture> list;
  for (const TexRec& r : recs) {
    MapTexture mt;
    mt.Rec = r;
    const auto kept = std::find_if(now.begin(), now.end(),
                                   [&](const MapTexture& t) { return t.Tex && same(t.Rec, r); });
    if (kept != now.end()) {
      mt.Tex = std::move(kept->Tex);
    } else {
      const std::string path = "Data\\Map\\Obj\\" + FieldText(r.Name) + ".T16";
      if (GameFileExists(path)) mt.Tex.reset(LoadRLE16Texture(path.c_str(), nullptr, nullptr, 0));
    }
    list.push_back(std::move(mt));
  }
  now = std::move(list);
}

bool Editor::DeleteTexture(int index) {
  auto& textures = map_.Content.Textures;
  if (index < 0 || static_cast<size_t>(index) >= textures.size()) return false;
  const std::string name = FieldText(textures[static_cast<size_t>(index)].Rec.Name);
  for (const auto& m : map_.Content.Objects)
    if (m->TexIndex == index) {
      Report(false, "texture " + name + " is used by objects; it stays");
      return false;
    }
  Snapshot before = Take();
  map_.World.Clear();
  textures.erase(textures.begin() + index);
  // The objects keep their pictures; those of later textures count one lower.
  for (auto& m : map_.Content.Objects)
    if (m->TexIndex > index) --m->TexIndex;
  Push(std::move(before));
  Dirty = true;
  PickerChoice = -1;
  if (textures.empty()) map_.SubState = SUB_FREE;
  TraceEvent("editor", ", \"operation\": \"delete_texture\", \"map\": \"" + JsonText(name) + "\"");
  Report(true, "deleted the texture " + name);
  return true;
}

void Editor::ResetHistory() {
  undo_.clear();
  redo_.clear();
}

void Editor::Undo() {
  PutBack();
  if (undo_.empty()) return;
  redo_.push_back(Take());
  Restore(undo_.back());
  undo_.pop_back();
  TraceEvent("editor", ", \"operation\": \"undo\"");
}

void Editor::Redo() {
  PutBack();
  if (redo_.empty()) return;
  undo_.push_back(Take());
  Restore(redo_.back());
  redo_.pop_back();
  TraceEvent("editor", ", \"operation\": \"redo\"");
}

// ---- State ----

std::string Editor::StateJson() const {
  std::ostringstream j;
  j << "{\"sub_state\": " << map_.SubState << ", \"map\": \"" << JsonText(map_.MapName())
    << "\", \"dirty\": " << (Dirty ? "true" : "false") << ", \"undo_depth\": " << UndoDepth()
    << ", \"layer\": " << static_cast<int>(Layer) << ", \"cursor_cell\": ["
    << MapPixelToCell(map_.MouseMapX) << ", " << MapPixelToCell(map_.MouseMapY)
    << "], \"grid_shown\": " << (GridShown ? "true" : "false")
    << ", \"menu\": " << (menu_ ? static_cast<int>(menu_kind_) : -1) << ", \"status\": \""
    << JsonText(Status) << "\", \"status_failed\": " << (StatusFailed ? "true" : "false") << "}";
  return j.str();
}

}  // namespace editor
