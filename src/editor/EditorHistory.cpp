// Undo and redo: every edit pushes a snapshot of what it changes (the cells, the textures, the
// objects with their colours, the figures and the effects) taken before it, and a step back
// rebuilds the map's content from one.
#include <algorithm>

#include "anim/AStar.h"
#include "editor/Editor.h"
#include "editor/EditorShared.h"
#include "gfx/ResourcePack.h"
#include "gfx/Rle16.h"
#include "platform/Trace.h"

namespace editor {

namespace {

constexpr size_t kUndoLimit = 200;

}  // namespace

Editor::Snapshot Editor::Take() const {
  Snapshot s;
  s.Grid = map_.Grid;
  s.GridWidth = map_.GridWidth;
  s.GridHeight = map_.GridHeight;
  s.FloorName = FieldText(map_.Header.FloorName);
  s.Ground = Ground;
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
  ++edits_;
  if (undo_.size() > kUndoLimit) undo_.erase(undo_.begin());
  redo_.clear();
}

void Editor::Remember() {
  Push(Take());
}

void Editor::Restore(const Snapshot& s) {
  if (s.GridWidth > 0 && s.GridHeight > 0 &&
      s.Grid.size() == static_cast<size_t>(s.GridWidth) * static_cast<size_t>(s.GridHeight)) {
    const bool resized = s.GridWidth != map_.GridWidth || s.GridHeight != map_.GridHeight;
    map_.GridWidth = s.GridWidth;
    map_.GridHeight = s.GridHeight;
    map_.Grid = s.Grid;
    if (resized) GridChanged();
  } else if (s.Grid.size() == map_.Grid.size()) {
    map_.Grid = s.Grid;
  }
  map_.PathFinder.GridChanged();
  ++edits_;
  RestoreGround(s);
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

std::vector<uint8_t> Editor::FilesImage() const {
  std::vector<uint8_t> image = BuildMapFile(map_.ToFileData());
  const auto people = BuildNpcFile(map_.PeopleRecords());
  const auto cells = BuildMif(map_.Grid);
  image.insert(image.end(), people.begin(), people.end());
  image.insert(image.end(), cells.begin(), cells.end());
  const std::string ground_text = ground::ToText(Ground);
  image.insert(image.end(), ground_text.begin(), ground_text.end());
  return image;
}

void Editor::MarkSaved() {
  Dirty = false;
  saved_image_ = FilesImage();
  ++edits_;
}

void Editor::ResetHistory() {
  ClearSelection();
  undo_.clear();
  redo_.clear();
}

void Editor::Undo() {
  PutBack();
  if (undo_.empty()) return;
  // The selection names places in lists the step back rebuilds.
  ClearSelection();
  redo_.push_back(Take());
  Restore(undo_.back());
  undo_.pop_back();
  Dirty = FilesImage() != saved_image_;
  TraceEvent("editor", ", \"operation\": \"undo\"");
}

void Editor::Redo() {
  PutBack();
  if (redo_.empty()) return;
  ClearSelection();
  undo_.push_back(Take());
  Restore(redo_.back());
  redo_.pop_back();
  Dirty = FilesImage() != saved_image_;
  TraceEvent("editor", ", \"operation\": \"redo\"");
}
}  // namespace editor
