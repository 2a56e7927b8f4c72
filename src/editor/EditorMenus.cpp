// The editor's menus and the boxes they open: the menu items and what each runs, the file list
// and the input box and what their answers do, and the question asked before unsaved edits
// are thrown away.
#include <iterator>

#include "anim/ActionCode.h"
#include "editor/Editor.h"
#include "editor/EditorShared.h"
#include "editor/MapName.h"
#include "map/Keyboard.h"
#include "platform/GameFiles.h"
#include "platform/Host.h"
#include "platform/Trace.h"

namespace editor {

namespace {

// The menu items for each MenuKind, indexed by the kind's value, in rows of up to 12. Shorter rows
// are padded with null pointers, which OpenMenu skips. MENU_MAIN must be 0, with the four sub-menu
// kinds following in row order.
const char* const kMenuItems[][12] = {
    {"檔案管理", "地圖編輯", "物件編輯", "人物編輯", "離開編輯", "地面繪製"},
    {"全新空間", "讀入空間", "儲存空間", "讀入地圖", "載入資訊", "儲存資訊", "空間改名", "轉換 TGA",
     "離開編輯"},
    {"填充 BLOCK", "音效設定", "音效填充", "門口設定", "門口填充", "區域設定", "區域填充",
     "事件設定", "事件填充"},
    {"載入物件", "材質選取", "修正Ｚ軸", "修正Ｗ軸", "存下Ｗ軸", "影子選取", "偏斜點一", "偏斜點二",
     "轉移Ｗ軸", "重設Ｗ軸", "清除偏斜", "重設ｚ軸"},
    {"新增人物", "設定範圍", "人物型態", "人物方向 [D]", "人物ＩＤ", "新增特效", "特效速率",
     "特效型態"},
};

// The question each pending step asks: what agreeing does, then going back.
struct QuestionRow {
  // The pending step this row belongs to; QuestionOf returns the first row that matches.
  Pending what;
  // The label of the confirm menu's first item.
  const char* agree;
  const char* asks;  // shown on the status line while the question is open
};
// One row per pending step that can wait for an answer. kNone has no row, so QuestionOf gives null
// for it.
constexpr QuestionRow kQuestions[] = {
    {Pending::kNew, "放棄未存的修改", "有未儲存的修改︰放棄它們嗎？"},
    {Pending::kLoad, "放棄未存的修改", "有未儲存的修改︰放棄它們嗎？"},
    {Pending::kLoadFloor, "放棄未存的修改", "有未儲存的修改︰放棄它們嗎？"},
    {Pending::kQuit, "放棄未存的修改", "有未儲存的修改︰放棄它們並離開嗎？"},
    {Pending::kClose, "放棄修改並關閉", "有未儲存的修改︰放棄它們並關閉視窗嗎？"},
    {Pending::kRenameOver, "覆蓋那個空間", "已有同名的空間︰儲存時要覆蓋它嗎？"},
    {Pending::kNewOver, "覆蓋那個空間", "已有同名的空間︰儲存時要覆蓋它嗎？"},
    {Pending::kSaveDamaged, "覆蓋損壞的檔案", "有檔案讀取失敗︰儲存會以編輯器內容覆蓋它"},
    {Pending::kLeaveDamaged, "覆蓋損壞的檔案", "有檔案讀取失敗︰儲存會以編輯器內容覆蓋它"},
};
constexpr const char* kGoBack = "返回編輯";

// A linear search. Callers fall back to a fixed label, or to no question, when it returns null.
const QuestionRow* QuestionOf(Pending what) {
  for (const QuestionRow& q : kQuestions)
    if (q.what == what) return &q;
  return nullptr;
}

// Positions in the file menu, in the same order as its row of kMenuItems; RunMenuItem switches on
// them.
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

}  // namespace

// Builds a new menu, replacing any open one, and enters the menu sub-state. The main menu sits at
// the origin; the others are offset by 40 and 20.
void Editor::OpenMenu(MenuKind kind) {
  menu_ = std::make_unique<MenuList>(kind == MENU_MAIN ? 0 : 40, kind == MENU_MAIN ? 0 : 20);
  // The confirm menu has exactly two items, agree at 0 and go back at 1, which RunMenuItem relies
  // on.
  if (kind == MENU_CONFIRM) {
    const QuestionRow* q = QuestionOf(pending_);
    menu_->Add(Big5(q ? q->agree : "確定"));
    menu_->Add(Big5(kGoBack));
  } else {
    // Null entries pad the shorter rows and are skipped.
    for (const char* item : kMenuItems[kind])
      if (item) menu_->Add(Big5(item));
  }
  menu_kind_ = kind;
  map_.SubState = SUB_EDIT_MENU;
}

// Replaces any open file list, remembers what the chosen file is for and enters the file
// sub-state. FinishFiles reads file_action_ afterwards.
void Editor::OpenFiles(FileAction action, const std::string& pattern, const std::string& folder) {
  files_ = std::make_unique<FileListBox>();
  files_->Open(pattern, folder);
  file_action_ = action;
  map_.SubState = SUB_EDIT_FILES;
}

// Opens a fresh box holding text; a numeric box also takes min and max as its range. The keyboard
// is flushed as the box opens, and KeyStep keeps flushing it while the box stays open.
void Editor::OpenInput(InputKind kind, const std::string& prompt_utf8, std::string text,
                       size_t max_length, bool numeric, int64_t min, int64_t max) {
  input_ = std::make_unique<InputBox>();
  // The third argument is the inverse of numeric.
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

// Runs the chosen item once LButtonUp has closed the menu.
void Editor::RunMenuItem(MenuKind kind, int item) {
  switch (kind) {
    case MENU_MAIN:
      // Items 0 to 3 open the four sub-menus by offset from MENU_FILES. MenuKind must therefore
      // list those kinds consecutively, in row order.
      if (item >= 0 && item <= 3)
        OpenMenu(static_cast<MenuKind>(MENU_FILES + item));
      else if (item == 4)
        Leave();
      else if (item == 5)
        map_.SubState = SUB_EDIT_GROUND;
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
          OpenInput(INPUT_RENAME, "輸入更新空間名稱︰", map_.MapName(), kNameBoxLength, false, 0,
                    0);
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
      // Worked: item 2 gives LAYER_SOUND. Item 1 gives LAYER_NONE, so nothing runs, and items past
      // the array's end also do nothing.
      if (item >= 0 && item < static_cast<int>(std::size(kLayers)) && kLayers[item] != LAYER_NONE)
        ChooseLayer(kLayers[item]);
      break;
    }
    case MENU_OBJECTS:
      ObjectMenu(item);
      break;
    case MENU_PEOPLE:
      // Item 1 has no case and does nothing.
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
      // Item 0 agrees and runs the step; any other item, including going back, drops it.
      if (item == 0)
        RunPending();
      else
        pending_ = Pending::kNone;
      break;
  }
}

// Sets the painting layer, showing the grid if it is hidden, which reloads the map texture. For
// layers listed in kAsks it then opens a number box; the block layer gets none.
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

// Copies everything it needs and closes the list before acting, so the action itself may open
// another box.
void Editor::FinishFiles() {
  const std::string file = files_->ChosenFile();
  // A selection that yields no file is taken to be a folder, which gets its own message.
  const bool folder = !files_->Chosen.empty() && files_->ChosenFile().empty();
  const FileAction action = file_action_;
  files_.reset();
  map_.SubState = SUB_FREE;
  if (file.empty()) {
    Report(false, folder ? "資料夾不能當作檔案開啟" : "沒有選取檔案");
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
      // The extension is cut at the last dot, so "Man.Anm" gives "Man". With no dot, rfind gives
      // npos and the whole name is kept.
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

// Reads the kind, text and number before the box is freed. A name with a problem keeps the box
// open; every other answer closes it and then acts.
void Editor::FinishInput() {
  const InputKind kind = input_kind_;
  const std::string text = input_->Text;
  // Each numeric case below acts only when number holds a value.
  const auto number = input_->Number();
  if (kind == INPUT_NEW_NAME || kind == INPUT_RENAME) {
    const std::string problem = MapNameProblem(text);
    if (!problem.empty()) {
      // The box stays open for the user to correct the name.
      input_->Result = INPUT_OPEN;
      Report(false, "空間名稱「" + platform::PrintableName(text) + "」" + problem);
      return;
    }
  }
  input_.reset();
  map_.SubState = SUB_FREE;
  switch (kind) {
    case INPUT_NEW_NAME:
    case INPUT_RENAME: {
      // A name another map's files already have is taken only when the modder says so: the
      // next save writes over that map.
      const bool rename = kind == INPUT_RENAME;
      // Renaming to the map's own name, with case folded, does not count as a clash.
      const bool same = rename && platform::FoldCase(text) == platform::FoldCase(map_.MapName());
      if (!same && GameRoot && GameRoot->Exists(std::string(kMapFolder) + "\\" + text + ".Map")) {
        // The name is kept for RunPending, which renames or creates once the user agrees.
        pending_arg_ = text;
        pending_ = rename ? Pending::kRenameOver : Pending::kNewOver;
        OpenMenu(MENU_CONFIRM);
      } else if (rename) {
        Rename(text);
      } else {
        NewSpace(text);
      }
      break;
    }
    case INPUT_PERSON_ID:
    case INPUT_PERSON_DIR:
    case INPUT_PERSON_ACTION:
      if (ClickTarget >= 0 && static_cast<size_t>(ClickTarget) < map_.Content.Actors.size()) {
        HumanAnm& a = *map_.Content.Actors[static_cast<size_t>(ClickTarget)];
        // The snapshot is taken before the change and pushed after it. An unknown action name
        // breaks out before the push, leaving undo and Dirty untouched.
        Snapshot before = Take();
        if (kind == INPUT_PERSON_ID && number) {
          a.ID = static_cast<int>(*number);
        } else if (kind == INPUT_PERSON_DIR && number) {
          // A new direction keeps the current action code; a new action keeps the current
          // direction.
          a.SetAction(a.ActionCode, static_cast<int>(*number), 0);
        } else if (kind == INPUT_PERSON_ACTION) {
          const int code = ActionCodeOf(text.c_str());
          if (code < 0) {
            Report(false, "沒有叫做「" + platform::PrintableName(text) + "」的動作");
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
        // Here the snapshot is pushed before the change is made.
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
    case INPUT_GROUND_COLS:
      if (number) {
        // The columns are held until the rows box answers. That box starts at the current ground's
        // rows, or at the grid height when there is no ground, within kMinCells to kMaxCells.
        pending_cols_ = static_cast<int>(*number);
        OpenInput(INPUT_GROUND_ROWS, "輸入地圖格高︰8 - 256",
                  std::to_string(Ground.Empty() ? map_.GridHeight : Ground.Rows), 3, true,
                  ground::kMinCells, ground::kMaxCells);
      }
      break;
    case INPUT_GROUND_ROWS:
      if (number) {
        // Builds the ground from both answers and enters the ground sub-state.
        NewGround(pending_cols_, static_cast<int>(*number), GroundKind);
        map_.SubState = SUB_EDIT_GROUND;
      }
      break;
    case INPUT_SOUND:
    case INPUT_DOOR:
    case INPUT_REGION:
    case INPUT_EVENT:
      // Stores the value for the current layer, which ChooseLayer set before it opened the box.
      if (number) LayerValues[Layer] = static_cast<int>(*number);
      break;
    default:
      break;
  }
}

// Gives the status-line question only while the confirm menu is open, and null otherwise.
const char* Editor::Question() const {
  if (map_.SubState != SUB_EDIT_MENU || !menu_ || menu_kind_ != MENU_CONFIRM) return nullptr;
  const QuestionRow* q = QuestionOf(pending_);
  return q ? q->asks : nullptr;
}

// Returns carried things first, then allows closing when nothing is unsaved. Otherwise it opens
// the question and refuses; agreeing later posts the destroy message through RunPending.
bool Editor::MayClose() {
  PutBack();
  if (!Dirty) {
    TraceEvent("editor", ", \"operation\": \"close\"");
    return true;
  }
  // Whatever is open gives way to the question.
  files_.reset();
  input_.reset();
  pending_ = Pending::kClose;
  OpenMenu(MENU_CONFIRM);
  return false;
}

// Unsaved edits turn the step into a question; with none, it runs at once.
void Editor::AskThen(Pending what) {
  pending_ = what;
  if (Dirty)
    OpenMenu(MENU_CONFIRM);
  else
    RunPending();
}

void Editor::RunPending() {
  // pending_ is cleared before the step runs, so each step runs only once.
  const Pending what = pending_;
  pending_ = Pending::kNone;
  switch (what) {
    case Pending::kNew:
      OpenInput(INPUT_NEW_NAME, "輸入新空間名稱︰", "", kNameBoxLength, false, 0, 0);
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
    case Pending::kClose:
      TraceEvent("editor", ", \"operation\": \"close\"");
      // Closing is requested by posting the destroy message to the window, when there is one.
      if (ghWnd) ghWnd->PostMessage({platform::WM_DESTROY, 0, 0});
      break;
    case Pending::kRenameOver:
      Rename(pending_arg_);
      break;
    case Pending::kNewOver:
      NewSpace(pending_arg_);
      break;
    case Pending::kSaveDamaged:
      Save(true);
      break;
    case Pending::kLeaveDamaged:
      Leave(true);
      break;
    case Pending::kNone:
      break;
  }
}
}  // namespace editor
