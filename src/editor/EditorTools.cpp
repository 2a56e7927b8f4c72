// The editor's tools that put things on the map: painting a layer of cells, loading and
// deleting textures, placing a piece of a texture as an object, new figures and effects
// carried to their place, and the click modes that open a figure's or an effect's input box.
#include <algorithm>

#include "anim/AStar.h"
#include "anim/ActionCode.h"
#include "editor/Editor.h"
#include "editor/EditorShared.h"
#include "gfx/Rle16.h"
#include "platform/GameFiles.h"
#include "platform/Trace.h"

namespace editor {

namespace {
// The direction box's top value.
constexpr int kMaxPersonDir = 15;
}  // namespace

// Painting writes the live grid directly; the snapshot taken before is pushed only when at least
// one cell changed, so a stroke that alters nothing leaves no undo step and no dirty flag.
void Editor::Paint(CellRect cells, bool clear_block) {
  if (Layer == LAYER_NONE) return;
  // The block layer paints 1, or 0 when clearing; every other layer paints its chosen value.
  const int value = Layer == LAYER_BLOCK ? (clear_block ? 0 : 1) : LayerValues[Layer];
  Snapshot before = Take();
  if (PaintCells(map_.Grid, map_.GridWidth, map_.GridHeight, cells, Layer, value) == 0) return;
  Push(std::move(before));
  Dirty = true;
  // Only the block layer tells the path finder that the grid changed.
  if (Layer == LAYER_BLOCK) map_.PathFinder.GridChanged();
  TraceEvent("editor", ", \"operation\": \"paint\", \"layer\": " + std::to_string(Layer) +
                           ", \"value\": " + std::to_string(value));
}

// Corner 0 puts the top-left at the cursor, 1 the top-right, 2 the bottom-left, 3 the
// bottom-right. Example: corner 3 at (200, 150) with a 64 by 32 piece gives (136, 118).
PlacedAt PlaceByCorner(int corner, int map_x, int map_y, float width, float high) {
  PlacedAt p{static_cast<float>(map_x), static_cast<float>(map_y)};
  if (corner == 1 || corner == 3) p.X -= width;
  if (corner == 2 || corner == 3) p.Y -= high;
  return p;
}

bool Editor::AddTexture(const std::string& file) {
  // With no dot, rfind gives npos and the whole file name becomes the texture's name.
  const size_t dot = file.rfind('.');
  const std::string name = file.substr(0, dot);
  if (name.empty() || name.size() > 15) {
    Report(false, "材質名稱「" + platform::PrintableName(file) + "」超過 15 個字母");
    return false;
  }
  // Names are compared case-folded, so a name differing only in case counts as already loaded.
  for (const MapTexture& t : map_.Content.Textures)
    if (platform::FoldCase(FieldText(t.Rec.Name)) == platform::FoldCase(name)) {
      Report(false, "材質 " + name + " 已經載入");
      return false;
    }
  const std::string path = "Data\\Map\\Obj\\" + file;
  int w = 0, h = 0;
  MapTexture mt;
  mt.Tex.reset(LoadRLE16Texture(path.c_str(), &w, &h, 0));
  if (!mt.Tex) {
    Report(false, "無法讀取材質 " + path);
    return false;
  }
  // The new Id is one past the last texture's Id, or 0 for the first. Loading pushes no undo step,
  // but it marks the map dirty.
  mt.Rec.Id = map_.Content.Textures.empty() ? 0 : map_.Content.Textures.back().Rec.Id + 1;
  mt.Rec.Width = static_cast<uint32_t>(w);
  mt.Rec.Height = static_cast<uint32_t>(h);
  SetField(mt.Rec.Name, name);
  map_.Content.Textures.push_back(std::move(mt));
  Dirty = true;
  TraceEvent("editor", ", \"operation\": \"texture\", \"map\": \"" + JsonText(name) + "\"");
  Report(true, "已載入材質 " + name);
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
  // Fills UV as left, top, right, bottom in that order (even i gives left or right, odd gives top
  // or bottom), each divided by 1024.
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
  // Only a lined object has its line shifted, both endpoints by the same offset as the object.
  if (r.Kind == TOBJ_LINED) {
    r.Line[0] += dx;
    r.Line[1] += dy;
    r.Line[2] += dx;
    r.Line[3] += dy;
  }
  r.X = at.X;
  r.Y = at.Y;
  // keep_w keeps the depth key the object already had.
  if (!keep_w) r.W = DepthKeyOf(r.X, r.Y, r.Z, static_cast<float>(r.High));
  // A flat object's keys are 0, in its file too.
  if (r.Kind == TOBJ_FLAT) r.W = 0;
  // The Id is one past the last object's, or 0 for the first.
  r.Id = map_.Content.Objects.empty() ? 0 : map_.Content.Objects.back()->Id + 1;
  auto placed = MakeMapObj(r, map_.Content.Textures);
  map_.Content.Objects.push_back(std::move(placed));
  Placing.reset();
  map_.SubState = SUB_FREE;
  // The step is pushed only after the object is in the list, with the state from before it was
  // taken as the undo point.
  Push(std::move(before));
  Dirty = true;
  TraceEvent("editor",
             ", \"operation\": \"place\", \"x\": " + std::to_string(static_cast<int>(r.X)) +
                 ", \"y\": " + std::to_string(static_cast<int>(r.Y)));
}

bool Editor::DeleteTexture(int index) {
  auto& textures = map_.Content.Textures;
  if (index < 0 || static_cast<size_t>(index) >= textures.size()) return false;
  const std::string name = FieldText(textures[static_cast<size_t>(index)].Rec.Name);
  // A texture still used by any object is refused, so no object is left pointing past the list.
  for (const auto& m : map_.Content.Objects)
    if (m->TexIndex == index) {
      Report(false, "材質 " + name + " 仍有物件使用，不能刪除");
      return false;
    }
  Snapshot before = Take();
  // The world is cleared before the texture list shrinks.
  map_.World.Clear();
  textures.erase(textures.begin() + index);
  // The objects keep their pictures; those of later textures count one lower.
  for (auto& m : map_.Content.Objects)
    if (m->TexIndex > index) --m->TexIndex;
  Push(std::move(before));
  Dirty = true;
  // The picker's choice is reset because the indices after the deleted texture have moved; with no
  // texture left, the editor returns to the free state.
  PickerChoice = -1;
  if (textures.empty()) map_.SubState = SUB_FREE;
  TraceEvent("editor", ", \"operation\": \"delete_texture\", \"map\": \"" + JsonText(name) + "\"");
  Report(true, "已刪除材質 " + name);
  return true;
}

bool Editor::BeginPerson(const std::string& anm) {
  PutBack();
  if (anm.empty() || anm.size() > 15) {
    Report(false, "動畫名稱「" + platform::PrintableName(anm) + "」超過 15 個字母");
    return false;
  }
  // The snapshot is taken before the new figure is added, so undoing the put-down removes it.
  carry_before_ = Take();
  auto a = std::make_unique<HumanAnm>(anm.c_str());
  a->ID = 0;
  // A new figure starts standing, at the mouse's map position, with ID 0; its index is the last in
  // the list.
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
    Report(false, "動畫名稱「" + platform::PrintableName(anm) + "」超過 15 個字母");
    return false;
  }
  // As with a figure, the snapshot comes before the effect is added; a new effect starts at speed
  // 250.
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

// A figure snaps down to a 16-pixel step (map_x 203 gives 192; negative values give 0), while an
// effect keeps the exact point. One undo step covers whatever was carried, back to the state
// before it was picked up.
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
  // -10000 is put back as the carry-origin value once nothing is carried.
  CarryFromX = CarryFromY = -10000;
  Push(std::move(carry_before_));
  carry_before_ = {};
  Dirty = true;
  TraceEvent("editor", ", \"operation\": \"put_down\", \"x\": " + std::to_string(map_x) +
                           ", \"y\": " + std::to_string(map_y));
}

// Takes the carried figure or effect back out and pushes no undo step; the range checks skip an
// index the list no longer holds.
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
  // Screen-pixel hit test, half-open at the right and bottom like ThingAt's.
  auto inside = [&](const TObj& o) {
    return x >= o.ScreenX && x < o.ScreenX + o.Width && y >= o.ScreenY && y < o.ScreenY + o.High;
  };
  const ClickMode mode = Click;
  ClickTarget = -1;
  if (mode == ClickMode::kEffectSpeed || mode == ClickMode::kEffectType) {
    // The loops do not stop at the first hit, so the last listed thing under the point wins.
    for (size_t i = 0; i < map_.Content.MapEffects.size(); ++i)
      if (inside(map_.Content.MapEffects[i].Anm->Obj)) ClickTarget = static_cast<int>(i);
  } else {
    for (size_t i = 0; i < map_.Content.Actors.size(); ++i)
      if (inside(map_.Content.Actors[i]->Body)) ClickTarget = static_cast<int>(i);
  }
  // The input modes wait for a click on a figure or an effect.
  if (ClickTarget < 0) return false;
  // The mode is cleared before the input box opens; the switch works on the copy taken above.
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
      // The current action's name is looked up by code; an unknown code leaves the box empty.
      for (const ActionCodeRow& r : ActionCodeTable())
        if (r.Code == a.ActionCode) {
          name = FieldText(r.Name);
          break;
        }
      OpenInput(INPUT_PERSON_ACTION, "輸入人物動作︰", name, 15, false, 0, 0);
      break;
    }
    case ClickMode::kPersonDir:
      // An animation holds up to sixteen directions; one its figure lacks is shown as 0.
      OpenInput(INPUT_PERSON_DIR, "輸入人物方向︰", std::to_string(map_.Content.Actors[t]->Dir), 2,
                true, 0, kMaxPersonDir);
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
}  // namespace editor
