// The editor's core: what it is made of, how it reports a result, the path finder's grid after
// a change of cells, and the state it shows tests. Its work is spread over files by seam:
// EditorView.cpp draws the frame, EditorInput.cpp takes mouse and keys, EditorMenus.cpp runs
// the menus and their boxes, EditorFiles.cpp loads and saves, EditorTools.cpp paints cells and
// puts things on the map, ObjectOps.cpp changes placed objects, EditorHistory.cpp undoes.
#include "editor/Editor.h"

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "anim/AStar.h"
#include "audio/SoundBank.h"
#include "editor/EditorShared.h"
#include "platform/Big5.h"
#include "platform/GameFiles.h"
#include "platform/Log.h"
#include "platform/TextBreak.h"
#include "platform/Trace.h"

namespace editor {

// The text inside a JSON string, through the one writer; the callers add the quotes.
std::string JsonText(const std::string& s) {
  const std::string quoted = JsonString(s);
  return quoted.substr(1, quoted.size() - 2);
}

Editor::Editor(TMAP& map) : map_(map) {
  map_.SubState = SUB_FREE;
  std::error_code ec;
  demo_root_ = GameRoot && *MERIDIAN_DEMO_ROOT &&
               std::filesystem::equivalent(GameRoot->Root(), MERIDIAN_DEMO_ROOT, ec);
}

Editor::~Editor() {
  ReleaseOverview();
  // The scratch floors a painted ground was shown from.
  if (GameRoot && !Ground.Empty())
    for (int i = 0; i < 2; ++i) GameRoot->Remove(GroundScratchPath(i));
}

std::unique_ptr<MapEditor> MakeEditor(TMAP& map) {
  return std::make_unique<Editor>(map);
}

std::string Editor::Big5(const char* utf8) const {
  return platform::Utf8ToGameText(GameRoot ? GameRoot->Encoding() : platform::TextEncoding::kBig5,
                                  utf8);
}

void Editor::Report(bool ok, const std::string& what) {
  Status = what;
  StatusFailed = !ok;
  StatusTime = map_.Now;
  if (!ok) platform::LogProblem("editor: %s\n", what.c_str());
  // Success and failure sound different as well as look different.
  PlayWave(ok ? SndClick : SndWarning, 0);
}

void Editor::GridChanged() {
  map_.PathFinder.Setup(map_.Grid.data(), map_.GridWidth, map_.GridHeight);
  map_.PathFinder.GridChanged();
}

std::string Editor::StateJson() const {
  const Point cell = CellOf(map_.MouseMapX, map_.MouseMapY);
  std::ostringstream j;
  j << "{\"sub_state\": " << map_.SubState << ", \"map\": \"" << JsonText(map_.MapName())
    << "\", \"dirty\": " << (Dirty ? "true" : "false") << ", \"undo_depth\": " << UndoDepth()
    << ", \"layer\": " << static_cast<int>(Layer) << ", \"cursor_cell\": [" << cell.X << ", "
    << cell.Y << "], \"grid_shown\": " << (GridShown ? "true" : "false")
    << ", \"menu\": " << (menu_ ? static_cast<int>(menu_kind_) : -1) << ", \"status\": \""
    << JsonText(Status) << "\", \"status_failed\": " << (StatusFailed ? "true" : "false") << "}";
  return j.str();
}
}  // namespace editor
