#pragma once
// The built-in map editor over the map object in Mode 1: its frame, keys and camera, its menus
// and file operations, the cell layers and their painting, undo and redo of the edits, and
// the status line, the information panel and the key help. It acts on the map's own content
// and writes the map's files through the map's own writers.
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "editor/CellPaint.h"
#include "editor/FileListBox.h"
#include "editor/Ground.h"
#include "editor/InputBox.h"
#include "editor/Inspect.h"
#include "editor/MapSave.h"
#include "editor/MenuList.h"
#include "map/Map.h"

namespace editor {

// The editor's sub-states beyond the widgets' (the map object's SubState).
enum EditorSubState : int {
  SUB_EDIT_INFO = 10003,        // the map information panel
  SUB_EDIT_HELP = 10004,        // the key help
  SUB_EDIT_GROUND = 10005,      // the ground is painted: the palette is shown
  SUB_EDIT_LIST = 10006,        // the list of everything on the map
  SUB_EDIT_OVERVIEW = 10007,    // the whole map, zoomed out
  SUB_EDIT_OBJ_Z = 10010,       // the next click on an object asks for its z
  SUB_EDIT_OBJ_W = 10011,       // ... asks for its W
  SUB_EDIT_STORE_W = 10012,     // ... remembers its W
  SUB_EDIT_SKEW = 10013,        // ... sets a point of its dividing line (SkewPoint says which)
  SUB_EDIT_MOVE_W = 10014,      // two clicks: the first object goes just after the second
  SUB_EDIT_CLEAR_SKEW = 10015,  // ... clears its dividing line
  SUB_EDIT_RESET_Z = 10016,     // two clicks: an object, then the point its depth line meets
  SUB_EDIT_PICKER = 10200,      // the texture picker
  SUB_EDIT_TEXRECT = 10201,     // a rectangle of the texture is being chosen
  SUB_EDIT_PLACE = 10202,       // an object is being placed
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
  MENU_CONFIRM = 5,  // a question before something is lost: its items follow the pending step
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
  INPUT_OBJ_Z = 11,
  INPUT_EFFECT_SPEED = 13,
  INPUT_PERSON_DIR = 15,
  INPUT_PERSON_ACTION = 17,
  INPUT_PERSON_ID = 19,
  INPUT_NEW_NAME = 21,
  INPUT_RENAME = 23,
  INPUT_OBJ_W = 25,
  INPUT_EFFECT_TYPE = 27,
  INPUT_GROUND_COLS = 29,  // a new ground's width in cells, then
  INPUT_GROUND_ROWS = 31,  // its height
};

// The object menu's items, in their order.
enum ObjectItem : int {
  OBJ_LOAD_TEXTURE,
  OBJ_PICK_TEXTURE,
  OBJ_SET_Z,
  OBJ_SET_W,
  OBJ_STORE_W,
  OBJ_PICK_SHADOW,
  OBJ_SKEW_ONE,
  OBJ_SKEW_TWO,
  OBJ_MOVE_W,
  OBJ_RESET_W,
  OBJ_CLEAR_SKEW,
  OBJ_RESET_Z,
};

// A map point's depth key: the row of the object's foot, then x.
float DepthKeyOf(float x, float y, float z, float high);
// The scratch map "play this map" writes: a dungeon's stays a dungeon.
std::string PlayMapName(const std::string& edited);

// What the next click on a figure or an effect is for.
enum class ClickMode { kNone, kPersonId, kPersonAction, kPersonDir, kEffectSpeed, kEffectType };

// What waits for the user's word before it throws unsaved edits away, takes the name of a map
// that exists, or writes over a file that did not load.
enum class Pending {
  kNone,
  kNew,
  kLoad,
  kLoadFloor,
  kQuit,
  kClose,
  kRenameOver,
  kNewOver,
  kSaveDamaged,
  kLeaveDamaged
};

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
  // Saves the map's three files; a file whose earlier load failed is written over only when
  // `overwrite_damaged` (otherwise the question is asked and nothing is written).
  bool Save(bool overwrite_damaged = false);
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
  // Painted ground (EditorGround.cpp). A new ground of one kind, `cols` x `rows` cells
  // (rounded up to whole floor tiles), replaces the floor; the map's cells are kept where they
  // still lie on it (an undoable edit).
  bool NewGround(int cols, int rows, int kind);
  // The brush (or, with GroundFill, the flood fill) of GroundKind at a cell. Each press and
  // drag of the left button is one undoable step: BeginStroke, then strokes, then EndStroke.
  void BeginStroke();
  void StrokeAt(int cell_x, int cell_y);
  void EndStroke();
  // Paints a whole step at once (tests and scripts of the editor): brush or fill at a cell.
  void PaintGround(int cell_x, int cell_y);
  // Adds Data\Map\Obj\<file> to the texture list (once per name).
  bool AddTexture(const std::string& file);
  // Deletes a texture no object uses (an undoable edit); refused, with the warning sound, for
  // one in use.
  bool DeleteTexture(int index);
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
  // The static object under the screen point (by its picture), −1 for none.
  int ObjectAt(int x, int y) const;
  // Runs an item of the object menu.
  void ObjectMenu(int item);
  // A click while an object operation waits (sub-states 10010-10016).
  void ObjectClick(int x, int y);
  // Every static object's W becomes its depth key (an undoable edit).
  void ResetAllW();
  // Picks the object under the screen point up to move it, or a copy of it.
  bool PickUpObject(int x, int y, bool copy);
  // Picks the figure or the effect under the screen point up to move it.
  bool PickUpFigure(int x, int y);
  bool PickUpEffect(int x, int y);
  // Whatever is carried goes back where it came from; a new, never placed one is dropped.
  void PutBack();
  // Deletes what is carried: a moved object, figure or effect leaves the map (an undoable edit).
  void DeleteCarried();
  // Hides or shows the object under the screen point (the map's files do not change).
  void ToggleHidden(int x, int y);
  // Saves the map under its scratch name and asks the shell to start the game on it with the
  // hero at the cursor; false (said on screen) when it cannot.
  bool PlayHere();
  std::optional<PlayRequest> TakePlayRequest() override;
  void Resume(bool played) override;
  bool MayClose() override;
  // What an open question asks (UTF-8), shown on the status line; null when none is open.
  const char* Question() const;
  bool Unsaved() const override { return Dirty; }
  void KeyDown(uint8_t code);
  void KeyUp(uint8_t code);

  // The selection (EditorSelect.cpp). A click picks the thing under the screen point (a person,
  // an object, an effect, then a door's or an event's cell) and the properties box shows it;
  // a drag box takes every object and person inside it, and with the grid shown its cells.
  Thing ThingAt(int x, int y) const;
  // Shows the thing in the properties box; what looks wrong about it goes on the status line.
  void Select(const Thing& thing);
  void SelectBox(int map_left, int map_top, int map_right, int map_bottom);
  void ClearSelection();
  bool HasSelection() const { return !SelObjects.empty() || !SelPeople.empty() || SelCells; }
  // What the properties box shows of the focused thing (empty when nothing is focused).
  ThingReport FocusReport() const;
  // The list of everything on the map; a click on a row jumps there.
  void OpenList();
  std::vector<Thing> ListedThings() const { return listed_; }
  void JumpTo(const Thing& thing);
  // Moves the selected objects and people by a map offset (an undoable edit).
  void MoveSelection(int dx, int dy);
  // Deletes the selected objects and people (an undoable edit).
  void DeleteSelection();
  // Copies the selected objects, people and cells; the copy outlives loading another map.
  void CopySelection();
  // Pastes the copy with its top-left at the map point (an undoable edit); the pasted things
  // become the selection.
  bool Paste(int map_x, int map_y);
  // The whole map zoomed out (O) and the minimap (Tab): a click jumps the camera there.
  void ToggleOverview();
  bool MinimapShown = false;
  // The map point a point of the overview or the minimap shows, or false outside the picture.
  bool OverviewPoint(int x, int y, bool minimap, int* map_x, int* map_y) const;
  void CentreOn(int map_x, int map_y);

  Thing Focus;
  std::vector<int> SelObjects, SelPeople;
  std::optional<CellRect> SelCells;
  int ListTop = 0;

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
  // The painted ground (empty: the floor is a file made elsewhere), its chosen kind and tool.
  ground::Grid Ground;
  int GroundKind = 0;
  int BrushSize = 1;
  bool GroundFill = false;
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
  // A moved object's place in the list and its colour (−1: a new object or a copy).
  int MoveFrom = -1;
  uint32_t MoveColour = 0xFFFFFFFFu;
  // A moved figure's or effect's point before it was picked up (−10000: a new one).
  float CarryFromX = -10000, CarryFromY = -10000;
  // The object operations: the W remembered, the point of the line a skew sets (0 or 1), the
  // object a two-click operation picked first and the one an input box edits.
  float StoredW = 0;
  int SkewPoint = 0;
  int FirstPick = -1;
  int ObjTarget = -1;

 private:
  // Undo and redo (EditorHistory.cpp).
  struct Snapshot {
    std::vector<uint32_t> Grid;
    std::vector<ObjRec> Objects;
    std::vector<NpcRec> People;
    std::vector<EffRec> Effects;
    std::vector<uint32_t> Colours;  // the objects' (hidden or shown)
    std::vector<TexRec> Textures;
    int GridWidth = 0, GridHeight = 0;
    std::string FloorName;
    ground::Grid Ground;
  };
  Snapshot Take() const;
  void Push(Snapshot s);
  void Remember();
  void Restore(const Snapshot& s);
  void RestoreTextures(const std::vector<TexRec>& recs);
  void ResetHistory();
  // The map as its three files would hold it, and the one that was last saved or loaded: a step
  // back to it leaves nothing unsaved.
  std::vector<uint8_t> FilesImage() const;
  void MarkSaved();

  // The frame's pictures (EditorView.cpp).
  void DrawGrid();
  void DrawOverlay();
  void DrawValueBox();
  void DrawInfoPanel();
  void DrawHelp();
  void DrawStatusLine();
  void DrawObjectLines();
  // What the editor waits for, shown under the map when nothing else is said there.
  const char* Hint() const;
  void DrawPicker();
  void DrawTexRect();
  void DrawPlacing();
  void DrawGroundPanel();
  // The selection's frames, the properties box, the list, the overview and the minimap
  // (EditorPanels.cpp).
  void DrawSelection();
  void DrawProperties();
  void DrawList();
  void DrawOverview();
  void DrawMinimap();
  // The zoomed-out picture of the map, made again after an edit when it is next shown.
  void EnsureOverview();
  void ReleaseOverview();
  bool ListClick(int x, int y);
  // A left press and release in the free state that no tool took: select, drag-select or move.
  void FreePress(int x, int y);
  void FreeRelease(int x, int y);

  // Keys and the mouse (EditorInput.cpp).
  void KeyStep();
  void EdgeScroll();
  void TexRectFrame();
  bool TexRectConfirm();

  // Menus and their boxes (EditorMenus.cpp).
  void OpenFiles(FileAction action, const std::string& pattern, const std::string& folder);
  void OpenInput(InputKind kind, const std::string& prompt_utf8, std::string text,
                 size_t max_length, bool numeric, int64_t min, int64_t max);
  void FinishFiles();
  void FinishInput();
  void AskThen(Pending what);
  void RunPending();

  // Files (EditorFiles.cpp).
  // The main menu's leave: saves as "Temp" and leaves; a failed save keeps the editor open.
  void Leave(bool overwrite_damaged = false);
  // Writes the three files; a damaged file is asked about first (`ask` runs on agreement).
  bool WriteFiles(bool overwrite_damaged, Pending ask);
  void MakeBlank(const std::string& name);

  // Painted ground (EditorGround.cpp): the floor shown from the ground's pixels, the panel's
  // clicks, and the files a save adds.
  void ShowGround(ground::Cells changed);
  void RestoreGround(const Snapshot& s);
  bool GroundPanelClick(int x, int y);
  void CellsFromGround(ground::Cells area, const ground::Grid& before);
  void LoadGroundOf(const std::string& floor);
  std::vector<FileToSave> GroundFiles(const std::string& floor) const;

  // Placed objects (ObjectOps.cpp).
  // Replaces an object's record, keeping its colour.
  void SetObject(size_t index, const ObjRec& record);
  void EndObjectOp();
  void FinishObjectInput(InputKind kind, int64_t value);
  bool Carrying() const;

  // Results, the path finder's grid and Big5 text (Editor.cpp).
  void Report(bool ok, const std::string& what);
  void GridChanged();
  // The editor's words as the fonts draw the game's texts: Big5 over the root, UTF-8 when a
  // language pack is read.
  std::string Big5(const char* utf8) const;

  // The map as it was before what is carried was picked up or begun: the carry's undo step.
  Snapshot carry_before_;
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
  // Each file whose .bak holds it as it was before this run first wrote over it.
  KeptOriginals kept_originals_;
  // The files (case-folded game-root names) of the loaded map that exist but did not load: a
  // save would replace them with what the editor holds, so it asks first.
  std::set<std::string> damaged_;
  std::vector<Snapshot> undo_, redo_;
  std::vector<uint8_t> saved_image_;
  HeldKeys keys_;
  bool held_[256] = {};
  std::optional<PlayRequest> play_;
  std::vector<uint16_t> ground_px_;
  int ground_scratch_ = 0;
  bool stroking_ = false;
  int pending_cols_ = 0;
  std::optional<Snapshot> stroke_before_;
  // The selection's press (map point) and whether it began on a selected thing (a move).
  bool dragging_ = false;
  int drag_x_ = 0, drag_y_ = 0;
  bool drag_moves_ = false;
  std::vector<Thing> listed_;
  // What Ctrl+C took: objects with their textures' names, people, and a rectangle of cells, all
  // relative to the copy's top-left.
  struct Clipboard {
    std::vector<ObjRec> Objects;
    std::vector<std::string> ObjectTextures;
    std::vector<NpcRec> People;
    int CellCols = 0, CellRows = 0;
    std::vector<uint32_t> Cells;
    int OriginX = 0, OriginY = 0;  // map point of the copy's top-left
    bool Empty() const { return Objects.empty() && People.empty() && Cells.empty(); }
  } clipboard_;
  platform::Texture* overview_ = nullptr;
  int overview_w_ = 0, overview_h_ = 0;
  int overview_made_at_ = -1;  // the edit count it was made at
  int edits_ = 0;              // counts every change of what the map shows
  uint32_t minimap_made_ms_ = 0;
};

std::unique_ptr<MapEditor> MakeEditor(TMAP& map);

}  // namespace editor
