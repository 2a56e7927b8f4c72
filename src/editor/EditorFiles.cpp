// The editor's files: saving a map's three files (each old one kept as .bak), saving the cells
// alone, the picture export, a new map, loading a map, a floor or a cell file, renaming,
// leaving, and the scratch copy "play this map" saves for the game (its .bak files removed).
#include <algorithm>
#include <iterator>

#include "editor/Editor.h"
#include "editor/EditorShared.h"
#include "editor/MapExport.h"
#include "editor/MapName.h"
#include "editor/MapSave.h"
#include "gfx/Device.h"
#include "platform/Clock.h"
#include "platform/GameFiles.h"
#include "platform/Trace.h"

namespace editor {

bool Editor::Save(bool overwrite_damaged) {
  return WriteFiles(overwrite_damaged, Pending::kSaveDamaged);
}

bool Editor::WriteFiles(bool overwrite_damaged, Pending ask) {
  PutBack();
  const std::string name = map_.MapName();
  const std::string problem = MapNameProblem(name);
  std::string error;
  bool ok = false;
  if (!problem.empty()) {
    error = "空間名稱「" + platform::PrintableName(name) + "」" + problem;
  } else if (!GameRoot) {
    error = "沒有可以儲存的遊戲目錄";
  } else {
    const std::string base = std::string(kMapFolder) + "\\" + name;
    // A painted ground is the map's own floor, under the map's name.
    if (!Ground.Empty()) SetField(map_.Header.FloorName, name);
    std::vector<FileToSave> files = {
        {base + ".Map", BuildMapFile(map_.ToFileData())},
        {base + ".NPC", BuildNpcFile(map_.PeopleRecords())},
        {base + ".Mif", BuildMif(map_.Grid)},
    };
    for (FileToSave& f : GroundFiles(name)) files.push_back(std::move(f));
    if (!overwrite_damaged)
      for (const FileToSave& f : files)
        if (damaged_.count(platform::FoldCase(f.Name))) {
          // What did not load is still on the disk, whole or in part: the modder says whether
          // the editor's empty version replaces it.
          Report(false, "未儲存︰" + f.Name + " 讀入時已損壞，覆蓋前請確認");
          pending_ = ask;
          OpenMenu(MENU_CONFIRM);
          return false;
        }
    ok = SaveFiles(*GameRoot, files, &error, &kept_originals_);
    if (ok)
      for (const FileToSave& f : files) damaged_.erase(platform::FoldCase(f.Name));
  }
  if (ok) MarkSaved();
  TraceEvent("editor", ", \"operation\": \"save\", \"map\": \"" + JsonText(name) +
                           "\", \"ok\": " + (ok ? "true" : "false"));
  Report(ok, ok ? "已儲存 " + name + ".Map、.NPC 與 .Mif" + (Ground.Empty() ? "" : "、.MT16")
                : "儲存失敗︰" + error);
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
  Report(ok, ok ? "已儲存 " + name + ".Mif" : "儲存失敗︰" + error);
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
  Report(ok, ok ? "已寫出 " + name + ".BMP" : "轉換失敗︰" + error);
  return ok;
}

void Editor::MakeBlank(const std::string& name) {
  map_.ClearMap();
  Ground = {};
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
  damaged_.clear();
  ResetHistory();
  MarkSaved();
  TraceEvent("editor", ", \"operation\": \"new\", \"map\": \"" + JsonText(name) + "\"");
  Report(true, "全新空間 " + name);
}

bool Editor::LoadSpace(const std::string& file) {
  const int old_x = map_.CameraX, old_y = map_.CameraY;
  map_.CameraX = map_.CameraY = 0;
  // The file's own name is the map's, as written: a copy of another map's files is edited and
  // saved as itself, and the name inside is made to agree at the next save.
  const size_t dot = file.rfind('.');
  const std::string own = dot == std::string::npos ? file : file.substr(0, dot);
  const bool ok = MapNameProblem(own).empty() && map_.LoadProject(file, own);
  std::string damage;
  if (!ok) {
    map_.CameraX = old_x;
    map_.CameraY = old_y;
  } else {
    LoadGroundOf(FieldText(map_.Header.FloorName));
    ResetHistory();
    MarkSaved();
    damaged_.clear();
    const std::string base = std::string(kMapFolder) + "\\" + own;
    const std::pair<const std::string*, const char*> parts[] = {{&map_.LoadProblems.People, ".NPC"},
                                                                {&map_.LoadProblems.Cells, ".Mif"}};
    for (const auto& [why, ext] : parts)
      if (!why->empty()) {
        damaged_.insert(platform::FoldCase(base + ext));
        damage += (damage.empty() ? "" : "；") + own + ext + " 損壞（" + *why + "）";
      }
  }
  TraceEvent("editor", ", \"operation\": \"load\", \"map\": \"" + JsonText(file) +
                           "\", \"ok\": " + (ok ? "true" : "false") +
                           ", \"damaged\": " + std::to_string(damaged_.size()));
  if (!ok)
    Report(false, "無法讀入 Data\\Map\\" + file + "（詳見記錄檔）");
  else if (!damage.empty())
    Report(false, "已讀入 " + file + "，但 " + damage + "︰儲存前會先詢問");
  else
    Report(true, "已讀入 " + file);
  return ok;
}

bool Editor::LoadFloor(const std::string& file) {
  const int old_x = map_.CameraX, old_y = map_.CameraY;
  map_.CameraX = map_.CameraY = 0;
  if (!map_.LoadM16Floor(std::string(kMapFolder) + "\\" + file)) {
    map_.CameraX = old_x;
    map_.CameraY = old_y;
    Report(false, "無法開啟地圖 Data\\Map\\" + file);
    return false;
  }
  // The floor's name is the file's without ".MT16".
  SetField(map_.Header.FloorName, file.size() > 5 ? file.substr(0, file.size() - 5) : file);
  map_.GridWidth = map_.Floor.MapWidth / kCellSize;
  map_.GridHeight = map_.Floor.MapHeight / kCellSize;
  map_.Grid.assign(static_cast<size_t>(map_.GridWidth) * map_.GridHeight, 0);
  map_.ReadMapInfo();
  LoadGroundOf(FieldText(map_.Header.FloorName));
  GridChanged();
  ResetHistory();
  Dirty = true;
  TraceEvent("editor", ", \"operation\": \"floor\", \"map\": \"" + JsonText(file) + "\"");
  Report(true, "已讀入地圖 " + file);
  return true;
}

bool Editor::LoadMapInfoFile(const std::string& file) {
  const std::string path = std::string(kMapFolder) + "\\" + file;
  std::string error;
  auto bytes = GameRoot ? GameRoot->ReadAll(path, &error) : std::nullopt;
  auto grid = bytes ? ParseMif(*bytes, map_.Grid.size()) : std::nullopt;
  if (!grid) {
    Report(false, bytes ? path + " 不是 " + std::to_string(map_.GridWidth) + " x " +
                              std::to_string(map_.GridHeight) + " 格的資訊"
                        : error);
    return false;
  }
  Remember();
  map_.Grid = std::move(*grid);
  GridChanged();
  Dirty = true;
  Report(true, "已載入資訊 " + file);
  return true;
}

void Editor::Rename(const std::string& name) {
  SetField(map_.Header.MapName, name);
  Dirty = true;
  TraceEvent("editor", ", \"operation\": \"rename\", \"map\": \"" + JsonText(name) + "\"");
  Report(true, "空間改名為 " + name + "（下次儲存時寫出）");
}

void Editor::Leave(bool overwrite_damaged) {
  PutBack();
  const std::string name = map_.MapName();
  SetField(map_.Header.MapName, "Temp");
  if (!WriteFiles(overwrite_damaged, Pending::kLeaveDamaged)) {
    // The edits were not saved anywhere: the editor stays, the reason on its status line.
    SetField(map_.Header.MapName, name);
    return;
  }
  ClearScreen();
  map_.SubState = SUB_TO_TITLE;
}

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
    Report(false, "試玩︰游標不在地圖上");
    return false;
  }
  if (CellBlocked(map_.CellAt(x / kCellSize, y / kCellSize))) {
    Report(false, "試玩︰游標下的格子是 BLOCK，主角無法站在那裡");
    return false;
  }
  // The edited map's own files stay as they are: the game reads a copy under the scratch name.
  const std::string name = PlayMapName(map_.MapName());
  MapFileData data = map_.ToFileData();
  SetField(data.Header.MapName, name);
  if (!Ground.Empty()) SetField(data.Header.FloorName, name);
  const std::string base = std::string(kMapFolder) + "\\" + name;
  std::vector<FileToSave> files = {{base + ".Map", BuildMapFile(data)},
                                   {base + ".NPC", BuildNpcFile(map_.PeopleRecords())},
                                   {base + ".Mif", BuildMif(map_.Grid)}};
  for (FileToSave& f : GroundFiles(name)) files.push_back(std::move(f));
  std::string error = GameRoot ? "" : "沒有可以儲存的遊戲目錄";
  const bool ok = GameRoot && SaveFiles(*GameRoot, files, &error);
  // The scratch map's earlier copy is worth nothing.
  if (ok)
    for (const FileToSave& f : files) GameRoot->Remove(f.Name + ".bak");
  TraceEvent("editor", ", \"operation\": \"play\", \"map\": \"" + name +
                           "\", \"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(y) +
                           ", \"ok\": " + (ok ? "true" : "false"));
  if (!ok) {
    Report(false, "試玩︰" + error);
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
  Report(played,
         played ? "試玩結束，回到 " + map_.MapName() : "試玩︰遊戲無法在此地圖開始（詳見記錄檔）");
}
}  // namespace editor
