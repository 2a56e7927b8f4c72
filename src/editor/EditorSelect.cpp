// The selection: what a click or a drag box in the free state takes, the properties box's
// report on the focused thing, the list of everything on the map and the jump to a row of it,
// and the work on many things at once (move, delete, copy and paste, also into another map).
// Every change of the map is one undo step: the map's records are changed in a snapshot and
// the map is rebuilt from it.
#include <algorithm>
#include <set>

#include "editor/Editor.h"
#include "editor/EditorShared.h"
#include "platform/GameFiles.h"
#include "platform/Trace.h"

namespace editor {

namespace {

// A press that moves less than this is a click, not a drag.
constexpr int kDragSlack = 4;

// Takes a float point against int bounds and counts every edge as inside, so a point at x = 10 is
// in a box whose left is 10 and also in one whose right is 10.
bool Inside(float x, float y, int left, int top, int right, int bottom) {
  return x >= static_cast<float>(left) && x <= static_cast<float>(right) &&
         y >= static_cast<float>(top) && y <= static_cast<float>(bottom);
}

// The detail text begins with a comma and puts the operation name in quotes unescaped, so the name
// must need no JSON quoting; the callers in this file pass only fixed names such as select_box and
// paste.
void Trace(const std::string& operation, size_t objects, size_t people) {
  TraceEvent("editor", ", \"operation\": \"" + operation + "\", \"objects\": " +
                           std::to_string(objects) + ", \"people\": " + std::to_string(people));
}

}  // namespace

// Takes a screen point and tries, in this order, people, objects, effects, then the door and event
// marks of the cell under it; the first hit is returned with its map position (for a cell, its
// top-left pixel). Nothing found gives an empty Thing.
Thing Editor::ThingAt(int x, int y) const {
  const int map_x = map_.CameraX + x, map_y = map_.CameraY + y;
  // A person stands in front of what is behind it: people first, the last drawn wins.
  for (size_t i = map_.Content.Actors.size(); i-- > 0;) {
    const HumanAnm& a = *map_.Content.Actors[i];
    const TObj& b = a.Body;
    // Body rectangles are in screen pixels and half-open, so the right and bottom edges miss,
    // unlike Inside.
    if (x >= b.ScreenX && x < b.ScreenX + b.Width && y >= b.ScreenY && y < b.ScreenY + b.High)
      return {ThingKind::kPerson, static_cast<int>(i), static_cast<int>(a.PosX),
              static_cast<int>(a.PosY)};
  }
  // ObjectAt takes the same screen point; a negative result means no object there.
  if (const int hit = ObjectAt(x, y); hit >= 0) {
    const TMapObj& m = *map_.Content.Objects[static_cast<size_t>(hit)];
    return {ThingKind::kObject, hit, static_cast<int>(m.X), static_cast<int>(m.Y)};
  }
  // Effects are scanned front to back, so when two overlap, the one listed first wins.
  for (size_t i = 0; i < map_.Content.MapEffects.size(); ++i) {
    const EFFECT_ANM& e = *map_.Content.MapEffects[i].Anm;
    const TObj& o = e.Obj;
    if (x >= o.ScreenX && x < o.ScreenX + o.Width && y >= o.ScreenY && y < o.ScreenY + o.High)
      return {ThingKind::kEffect, static_cast<int>(i), static_cast<int>(e.PosX),
              static_cast<int>(e.PosY)};
  }
  // Only here is the camera-shifted map point used, because cells are addressed by map pixel.
  const Point cell = CellOf(map_x, map_y);
  const uint32_t value = map_.CellAt(cell.X, cell.Y);
  // A cell that carries both marks reports its door; the mark's own number, not a list position,
  // becomes the Index.
  if (CellDoor(value))
    return {ThingKind::kDoor, CellDoor(value), cell.X * kCellSize, cell.Y * kCellSize};
  if (CellEvent(value))
    return {ThingKind::kEvent, CellEvent(value), cell.X * kCellSize, cell.Y * kCellSize};
  return {};
}

// Resets the focus, both index lists and the cell rectangle together; the clipboard is left alone.
void Editor::ClearSelection() {
  Focus = {};
  SelObjects.clear();
  SelPeople.clear();
  SelCells.reset();
}

// Reads the map's lore anew on every call and passes it to Describe with the focused thing.
ThingReport Editor::FocusReport() const {
  if (Focus.Kind == ThingKind::kNone) return {};
  return Describe(map_, MapLore::Read(map_.MapName()), Focus);
}

// Clicking empty ground clears everything; an object or person becomes a one-item selection, while
// a door, event or effect only takes the focus, so moving and deleting leave it alone.
void Editor::Select(const Thing& thing) {
  ClearSelection();
  Focus = thing;
  if (thing.Kind == ThingKind::kObject) SelObjects = {thing.Index};
  if (thing.Kind == ThingKind::kPerson) SelPeople = {thing.Index};
  if (thing.Kind == ThingKind::kNone) return;
  // A warning is reported as a failure; otherwise the title is shown only when the report has
  // lines.
  const ThingReport r = FocusReport();
  if (!r.Warning.empty())
    Report(false, r.Warning);
  else if (!r.Lines.empty())
    Report(true, r.Title);
  TraceEvent("editor", ", \"operation\": \"select\", \"kind\": " +
                           std::to_string(static_cast<int>(thing.Kind)) +
                           ", \"index\": " + std::to_string(thing.Index) +
                           ", \"warning\": " + (r.Warning.empty() ? "false" : "true"));
}

// The bounds are map pixels already put in order by the caller. The focus is set only when exactly
// one object or person is caught.
void Editor::SelectBox(int map_left, int map_top, int map_right, int map_bottom) {
  ClearSelection();
  const auto& objects = map_.Content.Objects;
  for (size_t i = 0; i < objects.size(); ++i) {
    const TMapObj& m = *objects[i];
    // An object is in the box when the middle of its picture is.
    if (Inside(m.X + m.Obj.Width / 2, m.Y + m.Obj.High / 2, map_left, map_top, map_right,
               map_bottom))
      SelObjects.push_back(static_cast<int>(i));
  }
  const auto& people = map_.Content.Actors;
  for (size_t i = 0; i < people.size(); ++i)
    if (Inside(people[i]->PosX, people[i]->PosY, map_left, map_top, map_right, map_bottom))
      SelPeople.push_back(static_cast<int>(i));
  // Negative corners are raised to 0 before they become cells, and the far corner is cut to the
  // grid's last row and column, so a box hanging off the map still gives a valid rectangle.
  if (GridShown) {
    const Point a = CellOf(std::max(0, map_left), std::max(0, map_top));
    const Point b = CellOf(std::max(0, map_right), std::max(0, map_bottom));
    SelCells =
        CellRect{a.X, a.Y, std::min(b.X, map_.GridWidth - 1), std::min(b.Y, map_.GridHeight - 1)};
  }
  // Cells do not count here, so a box holding one object and a patch of cells still focuses that
  // object.
  if (SelObjects.size() + SelPeople.size() == 1)
    Focus = SelObjects.empty()
                ? Thing{ThingKind::kPerson, SelPeople[0],
                        static_cast<int>(people[static_cast<size_t>(SelPeople[0])]->PosX),
                        static_cast<int>(people[static_cast<size_t>(SelPeople[0])]->PosY)}
                : Thing{ThingKind::kObject, SelObjects[0],
                        static_cast<int>(objects[static_cast<size_t>(SelObjects[0])]->X),
                        static_cast<int>(objects[static_cast<size_t>(SelObjects[0])]->Y)};
  char said[120];
  std::snprintf(said, sizeof said, "已選取 %d 個物件、%d 個人物%s",
                static_cast<int>(SelObjects.size()), static_cast<int>(SelPeople.size()),
                SelCells ? "與一塊格子" : "");
  Report(true, said);
  Trace("select_box", SelObjects.size(), SelPeople.size());
}

// Stores the press as a map pixel, so scrolling during the drag does not shift its start. The drag
// moves things only when the press lands on an object or person that is already selected.
void Editor::FreePress(int x, int y) {
  dragging_ = true;
  drag_x_ = map_.CameraX + x;
  drag_y_ = map_.CameraY + y;
  const Thing hit = ThingAt(x, y);
  drag_moves_ =
      (hit.Kind == ThingKind::kObject &&
       std::count(SelObjects.begin(), SelObjects.end(), hit.Index)) ||
      (hit.Kind == ThingKind::kPerson && std::count(SelPeople.begin(), SelPeople.end(), hit.Index));
}

// Example: a press at map (100, 100) and a release at (103, 98) gives dx 3 and dy -2, both under
// the slack, so it is a click on what lies under the release. A release at (130, 100) after
// pressing a selected object moves the selection by (30, 0); any other drag selects the box
// between the two corners.
void Editor::FreeRelease(int x, int y) {
  if (!dragging_) return;
  dragging_ = false;
  const int map_x = map_.CameraX + x, map_y = map_.CameraY + y;
  const int dx = map_x - drag_x_, dy = map_y - drag_y_;
  // Both axes must stay under the slack for a click; 4 pixels on either axis makes a drag.
  if (std::abs(dx) < kDragSlack && std::abs(dy) < kDragSlack) {
    Select(ThingAt(x, y));
  } else if (drag_moves_) {
    MoveSelection(dx, dy);
  } else {
    SelectBox(std::min(drag_x_, map_x), std::min(drag_y_, map_y), std::max(drag_x_, map_x),
              std::max(drag_y_, map_y));
  }
  // Cleared so the next press decides afresh whether it moves.
  drag_moves_ = false;
}

// The list is built once, here, from the map as it is now, and scrolled to its top.
void Editor::OpenList() {
  listed_ = ListThings(map_);
  ListTop = 0;
  map_.SubState = SUB_EDIT_LIST;
}

// Keeps the camera inside the map. Example: a map 2000 pixels wide and map_x 1900 give 1900 - 400
// = 1500, clamped to 2000 - 802 = 1198; a map narrower than the screen gives 0.
void Editor::CentreOn(int map_x, int map_y) {
  const int max_x = std::max(0, map_.Floor.MapWidth - (kScreenW + 2));
  const int max_y = std::max(0, map_.Floor.MapHeight - (kScreenH + 2));
  map_.CameraX = std::clamp(map_x - kScreenW / 2, 0, max_x);
  map_.CameraY = std::clamp(map_y - kScreenH / 2, 0, max_y);
  map_.Load2Texture();
}

// Centring comes before Select so that the focus report is shown for the new view, in the free
// state.
void Editor::JumpTo(const Thing& thing) {
  CentreOn(thing.X, thing.Y);
  map_.SubState = SUB_FREE;
  Select(thing);
}

// Changes a copy of the snapshot and rebuilds the map from it; the selection's indices are
// positions in the snapshot's lists, which follow the map's own order. The untouched copy goes to
// the undo stack first.
void Editor::MoveSelection(int dx, int dy) {
  if (SelObjects.empty() && SelPeople.empty()) return;
  Snapshot before = Take();
  Snapshot after = before;
  for (const int i : SelObjects) {
    ObjRec& r = after.Objects[static_cast<size_t>(i)];
    r.X += static_cast<float>(dx);
    r.Y += static_cast<float>(dy);
    // Two endpoints: k = 0 and k = 2. A pair that is (0, 0) counts as no line and stays put.
    for (int k = 0; k < 4; k += 2) {
      if (r.Line[k] == 0 && r.Line[k + 1] == 0) continue;
      r.Line[k] += static_cast<float>(dx);
      r.Line[k + 1] += static_cast<float>(dy);
    }
    // The depth key follows the new position, so draw order matches where the object now stands.
    r.W = DepthKeyOf(r.X, r.Y, r.Z, static_cast<float>(r.High));
  }
  // People stand on a 16-pixel step, as when put down one by one.
  for (const int i : SelPeople) {
    NpcRec& p = after.People[static_cast<size_t>(i)];
    // Example: X = 100 with dx = 10 gives 110, snapped down to 96; X = 5 with dx = -20 gives -15,
    // raised to 0.
    p.X = static_cast<float>(std::max(0, static_cast<int>(p.X) + dx) / 16 * 16);
    p.Y = static_cast<float>(std::max(0, static_cast<int>(p.Y) + dy) / 16 * 16);
  }
  Push(std::move(before));
  Restore(after);
  ++edits_;
  // The focus moves with its thing so the properties box keeps pointing at it.
  if (Focus.Kind == ThingKind::kObject || Focus.Kind == ThingKind::kPerson) {
    Focus.X += dx;
    Focus.Y += dy;
  }
  Trace("move_selection", SelObjects.size(), SelPeople.size());
}

void Editor::DeleteSelection() {
  if (SelObjects.empty() && SelPeople.empty()) return;
  Snapshot before = Take();
  Snapshot after = before;
  // Sets give quick lookup and collapse repeated indices; the trace counts distinct items.
  const std::set<int> objects(SelObjects.begin(), SelObjects.end());
  const std::set<int> people(SelPeople.begin(), SelPeople.end());
  after.Objects.clear();
  after.Colours.clear();
  // Objects and their colours are rebuilt in step so the two lists stay parallel, index for index.
  for (size_t i = 0; i < before.Objects.size(); ++i)
    if (!objects.count(static_cast<int>(i))) {
      after.Objects.push_back(before.Objects[i]);
      after.Colours.push_back(before.Colours[i]);
    }
  after.People.clear();
  for (size_t i = 0; i < before.People.size(); ++i)
    if (!people.count(static_cast<int>(i))) after.People.push_back(before.People[i]);
  Push(std::move(before));
  Restore(after);
  ++edits_;
  Trace("delete_selection", objects.size(), people.size());
  // Deleting shifts every later index, so the old selection would point at the wrong things.
  ClearSelection();
  Report(true, "已刪除選取的東西（Ctrl+Z 復原）");
}

void Editor::CopySelection() {
  if (!HasSelection()) return;
  Clipboard c;
  // Starts at 1 << 30 so that any real position is smaller; the smallest X and Y of the copied
  // things become the origin.
  int left = 1 << 30, top = 1 << 30;
  for (const int i : SelObjects) {
    const TMapObj& m = *map_.Content.Objects[static_cast<size_t>(i)];
    left = std::min(left, static_cast<int>(m.X));
    top = std::min(top, static_cast<int>(m.Y));
  }
  for (const int i : SelPeople) {
    const HumanAnm& a = *map_.Content.Actors[static_cast<size_t>(i)];
    left = std::min(left, static_cast<int>(a.PosX));
    top = std::min(top, static_cast<int>(a.PosY));
  }
  if (SelCells) {
    // The cells' top-left is the copy's, so that a paste keeps things on their cells.
    left = SelCells->Left * kCellSize;
    top = SelCells->Top * kCellSize;
    // Cells are stored row by row, left to right, CellCols to a row.
    c.CellCols = SelCells->Right - SelCells->Left + 1;
    c.CellRows = SelCells->Bottom - SelCells->Top + 1;
    for (int cy = SelCells->Top; cy <= SelCells->Bottom; ++cy)
      for (int cx = SelCells->Left; cx <= SelCells->Right; ++cx)
        c.Cells.push_back(map_.CellAt(cx, cy));
  }
  c.OriginX = left;
  c.OriginY = top;
  for (const int i : SelObjects) {
    ObjRec r = ObjRecord(*map_.Content.Objects[static_cast<size_t>(i)]);
    const auto& textures = map_.Content.Textures;
    // The texture is kept by name so a paste into another map can find it there or load it; an
    // index outside the list gives an empty name, for which Paste loads no file.
    c.ObjectTextures.push_back(r.TexIndex >= 0 && static_cast<size_t>(r.TexIndex) < textures.size()
                                   ? FieldText(textures[static_cast<size_t>(r.TexIndex)].Rec.Name)
                                   : std::string());
    c.Objects.push_back(r);
  }
  // The people's records are taken in actor order, so SelPeople indexes them directly.
  const std::vector<NpcRec> people = map_.PeopleRecords();
  for (const int i : SelPeople) c.People.push_back(people[static_cast<size_t>(i)]);
  clipboard_ = std::move(c);
  char said[120];
  std::snprintf(said, sizeof said, "已複製 %d 個物件、%d 個人物%s（Ctrl+V 貼在游標處）",
                static_cast<int>(clipboard_.Objects.size()),
                static_cast<int>(clipboard_.People.size()),
                clipboard_.Cells.empty() ? "" : "與一塊格子");
  Report(true, said);
  Trace("copy_selection", clipboard_.Objects.size(), clipboard_.People.size());
}

// Returns false only for an empty clipboard. The before snapshot is taken ahead of any AddTexture
// call, the after one only once they are done.
bool Editor::Paste(int map_x, int map_y) {
  if (clipboard_.Empty()) return false;
  const Clipboard& c = clipboard_;
  Snapshot before = Take();
  // Textures the copy's objects need and this map lacks come from their files; a texture that
  // cannot be read keeps its objects out.
  std::vector<int> texture_of(c.Objects.size(), -1);
  for (size_t i = 0; i < c.Objects.size(); ++i) {
    const std::string& name = c.ObjectTextures[i];
    auto find = [&] {
      for (size_t t = 0; t < map_.Content.Textures.size(); ++t)
        if (platform::FoldCase(FieldText(map_.Content.Textures[t].Rec.Name)) ==
            platform::FoldCase(name))
          return static_cast<int>(t);
      return -1;
    };
    texture_of[i] = find();
    // A name this map lacks is loaded from the object folder with .T16 appended; after a
    // successful load the search runs again to find its index. AddTexture reports its own
    // failures.
    if (texture_of[i] < 0 && !name.empty() && AddTexture(name + ".T16")) texture_of[i] = find();
  }
  Snapshot after = Take();
  const int dx = map_x - c.OriginX, dy = map_y - c.OriginY;
  // Example: an origin in cell column 3 and a cursor in column 7 give cell_dx 4, so everything
  // moves by exactly 4 cells whatever the cursor's offset inside its cell.
  const int cell_dx = (map_x / kCellSize) - c.OriginX / kCellSize;
  const int cell_dy = (map_y / kCellSize) - c.OriginY / kCellSize;
  // With cells in the copy everything moves by whole cells, so that it stays on its cells.
  const int move_x = c.Cells.empty() ? dx : cell_dx * kCellSize;
  const int move_y = c.Cells.empty() ? dy : cell_dy * kCellSize;
  std::vector<int> new_objects, new_people;
  for (size_t i = 0; i < c.Objects.size(); ++i) {
    // Objects whose texture was neither found nor loaded are left out, so fewer objects may arrive
    // than were copied.
    if (texture_of[i] < 0) continue;
    ObjRec r = c.Objects[i];
    r.TexIndex = texture_of[i];
    r.X += static_cast<float>(move_x);
    r.Y += static_cast<float>(move_y);
    for (int k = 0; k < 4; k += 2) {
      if (r.Line[k] == 0 && r.Line[k + 1] == 0) continue;
      r.Line[k] += static_cast<float>(move_x);
      r.Line[k + 1] += static_cast<float>(move_y);
    }
    r.W = DepthKeyOf(r.X, r.Y, r.Z, static_cast<float>(r.High));
    // Pasted things are appended, so existing indices stay valid and the new ones are the list's
    // tail.
    new_objects.push_back(static_cast<int>(after.Objects.size()));
    after.Objects.push_back(r);
    // A pasted object takes the colour 0xFFFFFFFF, not the one it had where it was copied.
    after.Colours.push_back(0xFFFFFFFFu);
  }
  for (NpcRec p : c.People) {
    p.X = static_cast<float>(std::max(0, static_cast<int>(p.X) + move_x) / 16 * 16);
    p.Y = static_cast<float>(std::max(0, static_cast<int>(p.Y) + move_y) / 16 * 16);
    new_people.push_back(static_cast<int>(after.People.size()));
    after.People.push_back(p);
  }
  std::optional<CellRect> cells;
  if (!c.Cells.empty()) {
    const int left = map_x / kCellSize, top = map_y / kCellSize;
    for (int y = 0; y < c.CellRows; ++y)
      for (int x = 0; x < c.CellCols; ++x) {
        const int cx = left + x, cy = top + y;
        // Cells falling past any grid edge are skipped, not wrapped.
        if (cx < 0 || cy < 0 || cx >= map_.GridWidth || cy >= map_.GridHeight) continue;
        after.Grid[static_cast<size_t>(cy) * static_cast<size_t>(map_.GridWidth) +
                   static_cast<size_t>(cx)] =
            c.Cells[static_cast<size_t>(y) * static_cast<size_t>(c.CellCols) +
                    static_cast<size_t>(x)];
      }
    // The rectangle is cut at the right and bottom edges: left 10, 5 columns and a grid 12 wide
    // give right = min(15, 12) - 1 = 11.
    cells = CellRect{left, top, std::min(left + c.CellCols, map_.GridWidth) - 1,
                     std::min(top + c.CellRows, map_.GridHeight) - 1};
  }
  Push(std::move(before));
  Restore(after);
  ++edits_;
  // The pasted things become the selection, so a move or delete can follow at once.
  ClearSelection();
  SelObjects = std::move(new_objects);
  SelPeople = std::move(new_people);
  SelCells = cells;
  Trace("paste", SelObjects.size(), SelPeople.size());
  Report(true, "已貼上（Ctrl+Z 復原）");
  return true;
}

}  // namespace editor
