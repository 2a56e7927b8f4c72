// What the editor does with the keys and the mouse: the keys' commands and the cursor's
// one-point steps, the clicks of each sub-state (painting cells, placing, picking up, the
// widgets), the right button's cancel, the camera at the screen's edge and the rectangle
// screen's scrolling and choosing.
#include <algorithm>
#include <iterator>

#include "audio/SoundBank.h"
#include "editor/Editor.h"
#include "editor/EditorShared.h"
#include "map/Keyboard.h"
#include "platform/Host.h"
#include "platform/KeyCodes.h"
#include "platform/Mouse.h"

namespace editor {

// Reads the buffered key events once per call and turns each into KeyDown or KeyUp. While the
// input box is open it drains the buffer instead, so those keys never reach the editor's commands.
void Editor::KeyStep() {
  if (map_.SubState == SUB_EDIT_INPUT) {
    // The box takes its characters from the window's character messages. A key let go while
    // it is open is never seen: none counts as held afterwards (B would pick objects up).
    FlushKeyboard();
    keys_ = HeldKeys{};
    std::fill(std::begin(held_), std::end(held_), false);
    return;
  }
  // At most 32 events are handled per call, the count given to ReadKeyboard.
  platform::KeyEvent events[32];
  const size_t n = ReadKeyboard(events, 32);
  for (size_t i = 0; i < n; ++i) {
    // The high bit of the event's data marks a press; an event without it is a release.
    if (events[i].data & 0x80)
      KeyDown(events[i].code);
    else
      KeyUp(events[i].code);
  }
}

// Records the key as held, then lets keys_ take it first: if Apply reports it handled, nothing
// else runs. Otherwise the carried-thing keys, the selection's clipboard keys and the
// per-sub-state command switch follow, in that order.
void Editor::KeyDown(uint8_t code) {
  held_[code] = true;
  if (keys_.Apply({code, 0x80})) return;
  // Ctrl is read from keys_, so it reflects modifier presses that Apply recorded on earlier
  // events.
  const bool ctrl = keys_.Ctrl != 0;
  // Nothing carried is lost to a key that leaves, saves, undoes, plays or opens the menu: it
  // goes back where it came from first. Space then does nothing more.
  const bool carrying = Carrying();
  if (code == DIK_SPACE || code == DIK_Q || code == DIK_F5 ||
      (ctrl && (code == DIK_S || code == DIK_Z || code == DIK_Y))) {
    PutBack();
    if (code == DIK_SPACE && carrying) return;
  }
  // Delete while carrying removes the carried thing. It skips both the selection delete and the
  // picker's texture delete below.
  if (code == DIK_DELETE && carrying) {
    DeleteCarried();
    return;
  }
  if (map_.SubState == SUB_FREE && !carrying) {
    // Ctrl+X copies before deleting, so it is a cut; plain Delete only deletes.
    if (code == DIK_DELETE || (ctrl && code == DIK_X)) {
      if (ctrl) CopySelection();
      DeleteSelection();
      return;
    }
    if (ctrl && code == DIK_C) {
      CopySelection();
      return;
    }
    if (ctrl && code == DIK_V) {
      // The paste lands at the mouse's map point: its screen position plus the camera offset.
      Paste(map_.CameraX + ::MouseX, map_.CameraY + ::MouseY);
      return;
    }
  }
  // The switch runs for every key not already returned above. So Q, S, Z, Y and F5 reach it after
  // PutBack, and Space reaches it only when nothing was carried.
  const int state = map_.SubState;
  switch (code) {
    case DIK_Q:
      // Quitting goes through AskThen, which asks first only when there are unsaved edits.
      if (state == SUB_FREE || state == SUB_EDIT_INFO || state == SUB_EDIT_HELP)
        AskThen(Pending::kQuit);
      break;
    case DIK_G:
      if (state == SUB_FREE)
        map_.SubState = SUB_EDIT_GROUND;
      else if (state == SUB_EDIT_GROUND)
        map_.SubState = SUB_FREE;
      break;
    case DIK_L:
      if (state == SUB_FREE)
        OpenList();
      else if (state == SUB_EDIT_LIST)
        map_.SubState = SUB_FREE;
      break;
    case DIK_O:
      // ToggleOverview both opens the overview from the free state and closes it again from the
      // overview.
      if (state == SUB_FREE || state == SUB_EDIT_OVERVIEW) ToggleOverview();
      break;
    case DIK_TAB:
      if (state == SUB_FREE) MinimapShown = !MinimapShown;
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
    // Toggling the grid reloads the map texture. It also drops any half-made cell press and the
    // chosen layer, so the next left release paints nothing.
    case DIK_A:
      if (state == SUB_FREE) {
        GridShown = !GridShown;
        map_.Load2Texture();
        PressCellX = PressCellY = -1;
        Layer = LAYER_NONE;
      }
      break;
    case DIK_S:
      if (ctrl && (state == SUB_FREE || state == SUB_EDIT_GROUND)) Save();
      break;
    case DIK_Z:
      if (ctrl && (state == SUB_FREE || state == SUB_EDIT_GROUND)) Undo();
      break;
    case DIK_Y:
      if (ctrl && (state == SUB_FREE || state == SUB_EDIT_GROUND)) Redo();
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
      // In placing, Page Up picks corner 1 and Page Down corner 3; Home and End below pick 0 and
      // 2.
      if (state == SUB_EDIT_PLACE) Corner = code == DIK_PRIOR ? 1 : 3;
      if (state == SUB_EDIT_LIST) {
        // Worked: with 30 items, ListTop 5 and Page Down gives 25, within the upper bound 29. Page
        // Up from 5 gives -15, clamped to 0.
        constexpr int kPage = 20;
        ListTop = std::clamp(ListTop + (code == DIK_PRIOR ? -kPage : kPage), 0,
                             std::max(0, static_cast<int>(listed_.size()) - 1));
      }
      break;
    case DIK_DELETE:
      // Reached only when nothing is carried, since the carried Delete returns above.
      if (state == SUB_EDIT_PICKER) DeleteTexture(PickerChoice);
      break;
    case DIK_F5:
      if (state == SUB_FREE) PlayHere();
      break;
    case DIK_ADD:
      // DoubleSize flips in every sub-state. It is the scale the rectangle screen divides screen
      // points by.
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
        // End scrolls to the bottom: the map height less the screen height plus 2, never below 0.
        // This is the same bound EdgeScroll clamps to.
        map_.CameraY = std::max(0, map_.Floor.MapHeight - (kScreenH + 2));
        map_.Load2Texture();
      }
      break;
    default:
      break;
  }
}

// Clears the held flag and tells keys_. The arrow keys step the cursor one point on their release,
// and H acts on release too.
void Editor::KeyUp(uint8_t code) {
  held_[code] = false;
  int dx = 0, dy = 0;
  if (code == DIK_LEFT) dx = -1;
  if (code == DIK_RIGHT) dx = 1;
  if (code == DIK_UP) dy = -1;
  if (code == DIK_DOWN) dy = 1;
  keys_.Apply({code, 0});
  // H in placing flips the placed object's colour between the two values. In the free state, with
  // nothing carried, it toggles the hidden flag of what lies under the cursor.
  if (code == DIK_H && map_.SubState == SUB_EDIT_PLACE && Placing)
    Placing->Obj.Colour = Placing->Obj.Colour == 0x80FFFFFFu ? 0x00FFFFFFu : 0x80FFFFFFu;
  else if (code == DIK_H && map_.SubState == SUB_FREE && !Carrying())
    ToggleHidden(::MouseX, ::MouseY);
  // Worked: MouseX 0 with Left gives -1, clamped back to 0. The window's cursor is moved to match
  // when there is a window.
  if (dx || dy) {
    ::MouseX = std::clamp(::MouseX + dx, 0, kScreenW - 1);
    ::MouseY = std::clamp(::MouseY + dy, 0, kScreenH - 1);
    if (ghWnd) ghWnd->SetCursorPos(::MouseX, ::MouseY);
  }
}

// One branch runs per press, first match wins. After the sub-states' own handlers, the free state
// tries these in order: putting a carried person or effect down, a click mode, a held B, N or M
// pick-up, a cell press, then the minimap or an ordinary press.
void Editor::LButtonDown(int x, int y) {
  if (map_.SubState == SUB_EDIT_FILES && files_) {
    files_->LeftPress(x, y);
  } else if (map_.SubState == SUB_EDIT_TEXRECT) {
    // Only presses inside the 512 by 512 view start a rectangle.
    if (x < 512 && y < 512) {
      const int scale = DoubleSize ? 2 : 1;
      // The point is in texture pixels: screen plus scroll, halved when DoubleSize is on. For
      // example, x 100 with ViewX 50 at double size gives 75. Start and end begin equal, so a bare
      // click makes an empty rectangle.
      RectStartX = RectEndX = (x + static_cast<int>(ViewX)) / scale;
      RectStartY = RectEndY = (y + static_cast<int>(ViewY)) / scale;
      RectPressing = true;
    }
  } else if (map_.SubState == SUB_EDIT_GROUND) {
    // A press on the ground panel belongs to the panel. Only elsewhere does a paint stroke begin,
    // at the pressed cell.
    if (!GroundPanelClick(x, y)) {
      BeginStroke();
      const Point cell = CellOf(map_.CameraX + x, map_.CameraY + y);
      StrokeAt(cell.X, cell.Y);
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
    // Holding C together with B is passed as PickUpObject's last argument.
    PickUpObject(x, y, held_[DIK_C]);
  } else if (map_.SubState == SUB_FREE && held_[DIK_N]) {
    PickUpFigure(x, y);
  } else if (map_.SubState == SUB_FREE && held_[DIK_M]) {
    PickUpEffect(x, y);
  } else if (map_.SubState == SUB_FREE && GridShown && Layer != LAYER_NONE) {
    const Point cell = CellOf(map_.CameraX + x, map_.CameraY + y);
    PressCellX = cell.X;
    PressCellY = cell.Y;
  } else if (map_.SubState == SUB_FREE) {
    int map_x = 0, map_y = 0;
    // A click on the shown minimap recentres the camera; anywhere else it is an ordinary free
    // press.
    if (MinimapShown && OverviewPoint(x, y, true, &map_x, &map_y))
      CentreOn(map_x, map_y);
    else
      FreePress(x, y);
  }
}

// Completes what LButtonDown began, and acts on release for the menu, the file list, the picker,
// the list and the overview.
void Editor::LButtonUp(int x, int y) {
  switch (map_.SubState) {
    case SUB_EDIT_MENU: {
      if (!menu_) break;
      const int item = menu_->ItemAt(x, y);
      if (item < 0) break;
      // The kind is copied, the menu freed and the state set to free before the item runs. An item
      // that opens another menu or box therefore sets its own sub-state over this one.
      const MenuKind kind = menu_kind_;
      menu_.reset();
      map_.SubState = SUB_FREE;
      RunMenuItem(kind, item);
      break;
    }
    case SUB_EDIT_FILES:
      if (!files_) break;
      // A click sound plays when the file list reports the release as handled.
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
        // Entering the rectangle screen clears the old rectangle to -1 and resets the scroll, so
        // TexRectConfirm refuses until a new press is made.
        RectStartX = RectStartY = RectEndX = RectEndY = -1;
        ViewX = ViewY = 0;
        map_.SubState = SUB_EDIT_TEXRECT;
      }
      break;
    case SUB_EDIT_TEXRECT:
      // The release that ends a drag does nothing more. Only a release with no drag running can
      // hit the confirm area.
      if (RectPressing) {
        RectPressing = false;
      } else if (x >= 600 && x < 680 && y >= 10 && y < 40) {
        TexRectConfirm();
      }
      break;
    case SUB_EDIT_GROUND:
      EndStroke();
      break;
    case SUB_EDIT_LIST:
      ListClick(x, y);
      break;
    case SUB_EDIT_OVERVIEW: {
      int map_x = 0, map_y = 0;
      if (OverviewPoint(x, y, false, &map_x, &map_y)) {
        CentreOn(map_x, map_y);
        map_.SubState = SUB_FREE;
      }
      break;
    }
    case SUB_FREE:
      FreeRelease(x, y);
      // Painting needs the cell recorded by LButtonDown, since PressCellX is -1 otherwise. Ctrl is
      // passed on to Paint.
      if (PressCellX >= 0 && GridShown && Layer != LAYER_NONE) {
        const Point cell = CellOf(map_.CameraX + x, map_.CameraY + y);
        Paint({PressCellX, PressCellY, cell.X, cell.Y}, keys_.Ctrl != 0);
      }
      // Cleared on every free release, so the next press starts fresh.
      PressCellX = PressCellY = -1;
      break;
    default:
      break;
  }
}

// Drops every box, carried thing, click mode, pending question, stroke, drag and selection at
// once. The sub-state returns to free unless the editor is already on its way to the title.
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
  EndStroke();
  dragging_ = false;
  ClearSelection();
  // Keeps a quit that has already been chosen from being undone.
  if (map_.SubState != SUB_TO_TITLE) map_.SubState = SUB_FREE;
}

// Characters reach the box only while it is open. A confirmed box runs FinishInput, which may keep
// it open; a cancelled one is dropped.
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

// Moves the camera by half the frame delta, truncated, on each axis whose edge the cursor touches.
// For example, a delta of 33 steps 16 and a delta of 1 steps 0.
void Editor::EdgeScroll() {
  const int step = static_cast<int>(static_cast<float>(map_.FrameDelta) * 0.5f);
  // The bound leaves the screen plus 2 points of map in view. A map smaller than that gives a
  // bound of 0.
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

// Per frame on the rectangle screen, scrolls the view with the arrow keys or the cursor at an
// edge. Then, while the button is held, it drags the rectangle's end to the cursor.
void Editor::TexRectFrame() {
  const float step = static_cast<float>(map_.FrameDelta) * 0.5f;
  const bool left = keys_.KeyLeft || (::MouseX <= 0), right = keys_.KeyRight || ::MouseX == 511;
  const bool up = keys_.KeyUp || ::MouseY <= 0, down = keys_.KeyDown || ::MouseY == 511;
  if (left) ViewX -= step;
  if (right) ViewX += step;
  if (up) ViewY -= step;
  if (down) ViewY += step;
  // The scroll stays between 0 and 512 on each axis.
  ViewX = std::clamp(ViewX, 0.0f, 512.0f);
  ViewY = std::clamp(ViewY, 0.0f, 512.0f);
  if (RectPressing && ::LButtonDown) {
    const int scale = DoubleSize ? 2 : 1;
    // The cursor is clamped to the view first, so a point outside still maps into it. The
    // conversion is the same as in LButtonDown.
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

// Returns false and does nothing when no rectangle was pressed (start is -1) or it has zero width
// or height. Otherwise it starts placing with the picker's texture, the box and PickShadow.
bool Editor::TexRectConfirm() {
  // Rectangles are normalised and an empty one is refused.
  const Box b = Between({RectStartX, RectStartY}, {RectEndX, RectEndY});
  if (RectStartX < 0 || b.Left == b.Right || b.Top == b.Bottom) return false;
  BeginPlacing(PickerChoice, {b.Left, b.Top, b.Right, b.Bottom}, PickShadow);
  return true;
}
}  // namespace editor
