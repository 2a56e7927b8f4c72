#pragma once
// The built-in map editor over the map object in Mode 1: its frame, keys and camera, its menus
// and file operations, the cell layers and their painting, undo and redo of the edits, and
// the status line, the information panel and the key help. It acts on the map's own content
// and writes the map's files through the map's own writers.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/CellPaint.h"
#include "editor/FileListBox.h"
#include "editor/InputBox.h"
#include "editor/MenuList.h"
#include "map/Map.h"

namespace editor {

// The editor's sub-states beyond the widgets' (the map object's SubState).
enum EditorSubState : int {
  SUB_EDIT_INFO = 10003,     // the map information panel
  SUB_EDIT_HELP = 10004,     // the key help
  SUB_EDIT_PICKER = 10200,   // the texture picker
  SUB_EDIT_TEXRECT = 10201,  // a rectangle of the texture is being chosen
  SUB_EDIT_PLACE = 10202,    // an object is being placed
};

// Where an object goes when its placement corner (0 top-left, 1 top-right, 2 bottom-left,
// 3 bottom-right) is on the map point.
struct PlacedAt {
  float X = 0, Y = 0;
};
PlacedAt PlaceByCorner(int corner, int map_x, int map_y, float width, float high);

enum MenuKind : int {
  MENU_MAIN = 0,
  MENU_FILES = 1,
  MENU_CELLS = 2,
  MENU_OBJECTS = 3,
  MENU_PEOPLE = 4,
  MENU_CONFIRM = 5,  // "discard the unsaved edits?"
};

enum FileAction : int {
  FILE_NONE = 0,
  FILE_FLOOR = 1,
  FILE_TEXTURE = 2,
  FILE_SPACE = 3,
  FILE_MAP_INFO = 4,
  FILE_PERSON = 5,
  FILE_EFFECT = 6,
};

enum InputKind : int {
  INPUT_NONE = 0,
  INPUT_SOUND = 2,
  INPUT_DOOR = 5,
  INPUT_REGION = 7,
  INPUT_EVENT = 9,
  INPUT_EFFECT_SPEED = 13,
  INPUT_PERSON_DIR = 15,
  INPUT_PERSON_ACTION = 17,
  INPUT_PERSON_ID = 19,
  INPUT_NEW_NAME = 21,
  INPUT_RENAME = 23,
  INPUT_EFFECT_TYPE = 27,
};

// What the next click on a figure or an effect is for.
enum class ClickMode { kNone, kPersonId, kPersonAction, kPersonDir, kEffectSpeed, kEffectType };

// What waits for the user's word before it throws unsaved edits away.
enum class Pending { kNone, kNew, kLoad, kLoadFloor, kQuit, kRenameOver };

class Editor final : public MapEditor {
 public:
  explicit Editor(TMAP& map);
  ~Editor() override;

  void Show() override;
  void LButtonDown(int x, int y) override;
  void LButtonUp(int x, int y) override;
  void RButtonUp(int x, int y) override;
  void CharInput(uint32_t ch) override;
  std::string StateJson() const override;

  // Operations, also driven by tests.
  void OpenMenu(MenuKind kind);
  void RunMenuItem(MenuKind kind, int item);
  bool Save();
  bool SaveMapInfo();
  void NewSpace(const std::string& name);
  bool LoadSpace(const std::string& file);
  bool LoadFloor(const std::string& file);
  bool LoadMapInfoFile(const std::string& file);
  void Rename(const std::string& name);
  // Writes Data\Map\<MAP>.BMP, the whole map as one picture.
  bool ExportPicture();
  void ChooseLayer(CellLayer layer);
  // Paints the chosen layer over a rectangle of cells (an undoable edit).
  void Paint(CellRect cells, bool clear_block);
  void Undo();
  void Redo();
  // Adds Data\Map\Obj\<file> to the texture list (once per name).
  bool AddTexture(const std::string& file);
  // Starts placing a piece of texture `index` (a shadow is flat).
  void BeginPlacing(int index, platform::RECT src, bool shadow);
  // Places the carried object with its corner on the map point (an undoable edit).
  void PlaceObject(int map_x, int map_y, bool keep_w);
  // Starts carrying a new figure or effect of the animation (file name without extension).
  bool BeginPerson(const std::string& anm);
  bool BeginEffect(const std::string& anm);
  // Puts the carried figure or effect down at the map point (figures on a 16-pixel step).
  void PutDown(int map_x, int map_y);
  // Drops a carried new figure or effect, so that no save or menu ever takes it half-placed.
  void DropCarried();
  // A click in a click mode: the figure or effect under the screen point, then its input box.
  bool ClickFigure(int x, int y);
  void KeyDown(uint8_t code);
  void KeyUp(uint8_t code);

  bool Dirty = false;
  bool GridShown = false;
  CellLayer Layer = LAYER_NONE;
  int LayerValues[6] = {};
  // The pressed cell while the left button paints, −1 = none.
  int PressCellX = -1, PressCellY = -1;
  std::string Status;  // the last operation's result (UTF-8 for the status, Big5 when drawn)
  bool StatusFailed = false;
  uint32_t StatusTime = 0;
  int UndoDepth() const { return static_cast<int>(undo_.size()); }
  // The texture picker and rectangle screen.
  int PickerChoice = -1;
  bool PickShadow = false;
  int RectStartX = -1, RectStartY = -1, RectEndX = -1, RectEndY = -1;
  float ViewX = 0, ViewY = 0;
  bool DoubleSize = false;
  bool RectPressing = false;
  int CarryPerson = -1, CarryEffect = -1;
  ClickMode Click = ClickMode::kNone;
  int ClickTarget = -1;
  // The object being placed and its corner.
  std::unique_ptr<TMapObj> Placing;
  int Corner = 0;

 private:
  struct Snapshot {
    std::vector<uint32_t> Grid;
    std::vector<ObjRec> Objects;
    std::vector<NpcRec> People;
    std::vector<EffRec> Effects;
  };
  Snapshot carry_before_;
  Snapshot Take() const;
  void Push(Snapshot s);
  void DrawPicker();
  void DrawTexRect();
  void DrawPlacing();
  void TexRectFrame();
  bool TexRectConfirm();
  void Remember();
  void Restore(const Snapshot& s);
  void ResetHistory();
  void Report(bool ok, const std::string& what);
  void KeyStep();
  void EdgeScroll();
  void DrawGrid();
  void DrawOverlay();
  void DrawValueBox();
  void DrawInfoPanel();
  void DrawHelp();
  void DrawStatusLine();
  void OpenFiles(FileAction action, const std::string& pattern, const std::string& folder);
  void OpenInput(InputKind kind, const std::string& prompt_utf8, std::string text,
                 size_t max_length, bool numeric, int64_t min, int64_t max);
  void FinishFiles();
  void FinishInput();
  void AskThen(Pending what);
  void RunPending();
  void Leave();
  void MakeBlank(const std::string& name);
  void GridChanged();
  std::string Big5(const char* utf8) const;

  TMAP& map_;
  bool demo_root_ = false;
  std::unique_ptr<MenuList> menu_;
  MenuKind menu_kind_ = MENU_MAIN;
  std::unique_ptr<FileListBox> files_;
  FileAction file_action_ = FILE_NONE;
  std::unique_ptr<InputBox> input_;
  InputKind input_kind_ = INPUT_NONE;
  Pending pending_ = Pending::kNone;
  std::string pending_arg_;
  std::vector<Snapshot> undo_, redo_;
  HeldKeys keys_;
  bool held_[256] = {};
};

std::unique_ptr<MapEditor> MakeEditor(TMAP& map);

}  // namespace editor
