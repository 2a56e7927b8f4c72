// The editor's work on static objects after they are placed: their depth (z), their layer (W)
// and their dividing line, hiding, moving and copying them; and carrying figures and effects
// to a new place. Every change of the map is one undo step.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/SoundBank.h"
#include "editor/Editor.h"
#include "editor/ObjectPick.h"
#include "platform/Trace.h"

namespace editor {

namespace {

// Object tints: opaque white draws the sprite as it is, alpha 0x80 marks an object picked or
// carried, and alpha 0 hides it.
constexpr uint32_t kOpaque = 0xFFFFFFFFu;
constexpr uint32_t kHalf = 0x80FFFFFFu;
constexpr uint32_t kHidden = 0x00FFFFFFu;
// These bounds match the input boxes: "-99999" is 6 characters long, the z box's length, and
// "-999999999" is 10, the W box's.
constexpr int64_t kMaxZ = 99999;
constexpr int64_t kMaxW = 999999999;

// A W or z as the input box shows it: whole, and inside the box's range even when a file held
// something wild.
int64_t BoxValue(float v, int64_t limit) {
  // NaN is caught first: clamp only compares, every comparison with NaN is false so NaN would come
  // through, and converting NaN to an integer is undefined.
  if (std::isnan(v)) return 0;
  // The clamp is done in double because 999999999 is not exact in float; a value of 3e9 becomes
  // exactly 999999999.
  return static_cast<int64_t>(
      std::clamp(static_cast<double>(v), static_cast<double>(-limit), static_cast<double>(limit)));
}

// The text is a fragment that begins with a comma, the same form the other TraceEvent calls here
// use.
void Trace(const std::string& operation, int index) {
  TraceEvent("editor",
             ", \"operation\": \"" + operation + "\", \"object\": " + std::to_string(index));
}

}  // namespace

// The foot line y + high + z dominates, and x breaks ties within a row as long as 0 ≤ x < 6144.
// For example, x = 10, y = 100, z = 0 and high = 50 give 150 × 6144 + 10 = 921610.
float DepthKeyOf(float x, float y, float z, float high) {
  return (z + y + high) * 6144 + x;
}

int Editor::ObjectAt(int x, int y) const {
  return PickObject(map_.Content.Objects, map_.CameraX, map_.CameraY, x, y);
}

void Editor::SetObject(size_t index, const ObjRec& record) {
  // The current tint is saved before the slot is replaced and put back after, so a hidden or
  // half-lit object keeps its look through an edit.
  auto& slot = map_.Content.Objects[index];
  const uint32_t colour = slot->Obj.Colour;
  // The draw list may still point at the old record: it is rebuilt from the objects each frame.
  map_.World.Clear();
  slot = MakeMapObj(record, map_.Content.Textures);
  slot->Obj.Colour = colour;
  Dirty = true;
}

// A menu item either acts at once or sets a SubState in which ObjectClick waits for the object, or
// objects, to act on.
void Editor::ObjectMenu(int item) {
  struct Op {
    int item;
    int state;
  };
  // Both skew items share one state; they differ only in SkewPoint, which chooses the end of the
  // line that the click sets.
  static constexpr Op kClickOps[] = {
      {OBJ_SET_Z, SUB_EDIT_OBJ_Z},           {OBJ_SET_W, SUB_EDIT_OBJ_W},
      {OBJ_STORE_W, SUB_EDIT_STORE_W},       {OBJ_SKEW_ONE, SUB_EDIT_SKEW},
      {OBJ_SKEW_TWO, SUB_EDIT_SKEW},         {OBJ_MOVE_W, SUB_EDIT_MOVE_W},
      {OBJ_CLEAR_SKEW, SUB_EDIT_CLEAR_SKEW}, {OBJ_RESET_Z, SUB_EDIT_RESET_Z},
  };
  switch (item) {
    case OBJ_LOAD_TEXTURE:
      OpenFiles(FILE_TEXTURE, "*.T16", "Data\\Map\\OBJ");
      return;
    case OBJ_PICK_TEXTURE:
    case OBJ_PICK_SHADOW:
      if (map_.Content.Textures.empty()) {
        Report(false, "請先載入物件材質");
      } else {
        PickShadow = item == OBJ_PICK_SHADOW;
        PickerChoice = -1;
        map_.SubState = SUB_EDIT_PICKER;
      }
      return;
    case OBJ_RESET_W:
      ResetAllW();
      return;
    default:
      break;
  }
  // Entering any click operation clears a pending first pick, so each two-click operation starts
  // fresh.
  for (const Op& op : kClickOps)
    if (op.item == item) {
      FirstPick = -1;
      SkewPoint = item == OBJ_SKEW_TWO ? 1 : 0;
      map_.SubState = op.state;
    }
}

// Puts back the tint of a pending first pick. Only states between SUB_EDIT_OBJ_Z and
// SUB_EDIT_RESET_Z fall back to free, so the object-edit states must stay together in that range
// of the enum.
void Editor::EndObjectOp() {
  if (FirstPick >= 0 && static_cast<size_t>(FirstPick) < map_.Content.Objects.size())
    map_.Content.Objects[static_cast<size_t>(FirstPick)]->Obj.Colour = kOpaque;
  FirstPick = -1;
  if (map_.SubState >= SUB_EDIT_OBJ_Z && map_.SubState <= SUB_EDIT_RESET_Z)
    map_.SubState = SUB_FREE;
}

void Editor::ObjectClick(int x, int y) {
  const int hit = ObjectAt(x, y);
  // Screen point turned into map coordinates; the line and reset-z edits store these.
  const int map_x = map_.CameraX + x, map_y = map_.CameraY + y;
  const int state = map_.SubState;
  // The second click of "reset z" is a point, wherever it falls.
  if (state == SUB_EDIT_RESET_Z && FirstPick >= 0) {
    const size_t a = static_cast<size_t>(FirstPick);
    map_.Content.Objects[a]->Obj.Colour = kOpaque;
    // The undo step is taken before the change and pushed only after it, the same order every edit
    // below follows.
    Snapshot before = Take();
    ObjRec r = ObjRecord(*map_.Content.Objects[a]);
    // Puts the foot line on the clicked row: with Y = 200, High = 64 and a click at map y 300, Z =
    // 300 − 264 = 36. W is then rebuilt from the new depth.
    r.Z = static_cast<float>(map_y) - (r.Y + static_cast<float>(r.High));
    r.W = DepthKeyOf(r.X, r.Y, r.Z, static_cast<float>(r.High));
    SetObject(a, r);
    Push(std::move(before));
    Trace("reset_z", FirstPick);
    FirstPick = -1;
    map_.SubState = SUB_FREE;
    return;
  }
  if (hit < 0) {
    // Nothing hit: the two-click operations end, the others wait for an object.
    if (state == SUB_EDIT_MOVE_W || state == SUB_EDIT_RESET_Z) EndObjectOp();
    return;
  }
  const size_t i = static_cast<size_t>(hit);
  TMapObj& m = *map_.Content.Objects[i];
  switch (state) {
    case SUB_EDIT_OBJ_Z:
      ObjTarget = hit;
      // The box opens with the current z, so an edit starts from the value the object has.
      OpenInput(INPUT_OBJ_Z, "輸入此物件Z 軸︰", std::to_string(BoxValue(m.Z, kMaxZ)), 6, true,
                -kMaxZ, kMaxZ);
      break;
    case SUB_EDIT_OBJ_W: {
      ObjTarget = hit;
      char prompt[64];
      // The prompt shows the stored W, ready to be typed in.
      std::snprintf(prompt, sizeof prompt, "輸入此物件W 軸︰(%lld)",
                    static_cast<long long>(BoxValue(StoredW, kMaxW)));
      OpenInput(INPUT_OBJ_W, prompt, std::to_string(BoxValue(m.Obj.LayerKey, kMaxW)), 10, true,
                -kMaxW, kMaxW);
      break;
    }
    case SUB_EDIT_STORE_W:
      // Only reads the W: the map is not changed and no undo step is taken.
      StoredW = std::isnan(m.Obj.LayerKey) ? 0.0f : m.Obj.LayerKey;
      PlayWave(SndWarning, 0);
      map_.SubState = SUB_FREE;
      break;
    case SUB_EDIT_SKEW:
    case SUB_EDIT_CLEAR_SKEW: {
      const bool skew = state == SUB_EDIT_SKEW;
      // A flat object has no line, and only a lined one has a line to clear: keep waiting.
      if (skew ? m.FileKind == TOBJ_FLAT : m.FileKind != TOBJ_LINED) break;
      Snapshot before = Take();
      ObjRec r = ObjRecord(m);
      if (skew) {
        r.Kind = TOBJ_LINED;
        // SkewPoint 0 sets Line[0] and Line[1]; SkewPoint 1 sets Line[2] and Line[3].
        r.Line[SkewPoint * 2] = static_cast<float>(map_x);
        r.Line[SkewPoint * 2 + 1] = static_cast<float>(map_y);
      } else {
        r.Kind = TOBJ_NONE;
        std::fill(std::begin(r.Line), std::end(r.Line), 0.0f);
      }
      SetObject(i, r);
      Push(std::move(before));
      PlayWave(SndClick, 0);
      Trace(skew ? (SkewPoint ? "skew_two" : "skew_one") : "clear_skew", hit);
      map_.SubState = SUB_FREE;
      break;
    }
    // Reset z reaches this case only on its first click; its second click is handled at the top of
    // the method.
    case SUB_EDIT_MOVE_W:
    case SUB_EDIT_RESET_Z:
      if (FirstPick < 0) {
        FirstPick = hit;
        m.Obj.Colour = kHalf;
        PlayWave(SndWarning, 0);
        break;
      }
      {
        // "Move W": the first object is drawn just after the one clicked now.
        const size_t a = static_cast<size_t>(FirstPick);
        map_.Content.Objects[a]->Obj.Colour = kOpaque;
        // A NaN W counts as 0, so the moved object then gets W 1.
        const float b_w = std::isnan(m.Obj.LayerKey) ? 0.0f : m.Obj.LayerKey;
        Snapshot before = Take();
        ObjRec r = ObjRecord(*map_.Content.Objects[a]);
        // For example, if the clicked object's W is 921610, the first object gets 921611.
        r.W = b_w + 1;
        SetObject(a, r);
        Push(std::move(before));
        Trace("move_w", FirstPick);
        FirstPick = -1;
        map_.SubState = SUB_FREE;
      }
      break;
    default:
      break;
  }
}

void Editor::FinishObjectInput(InputKind kind, int64_t value) {
  // The target is checked against the current list, so a cleared target (−1) or a stale one does
  // nothing.
  if (ObjTarget < 0 || static_cast<size_t>(ObjTarget) >= map_.Content.Objects.size()) return;
  const size_t i = static_cast<size_t>(ObjTarget);
  Snapshot before = Take();
  ObjRec r = ObjRecord(*map_.Content.Objects[i]);
  if (kind == INPUT_OBJ_Z) {
    r.Z = static_cast<float>(value);
    // Setting z also rebuilds W from the depth; setting W leaves z as it was.
    r.W = DepthKeyOf(r.X, r.Y, r.Z, static_cast<float>(r.High));
  } else {
    r.W = static_cast<float>(value);
  }
  SetObject(i, r);
  Push(std::move(before));
  Trace(kind == INPUT_OBJ_Z ? "set_z" : "set_w", ObjTarget);
  ObjTarget = -1;
}

void Editor::ResetAllW() {
  if (map_.Content.Objects.empty()) return;
  // One snapshot covers every object, so the whole reset is a single undo step.
  Snapshot before = Take();
  for (size_t i = 0; i < map_.Content.Objects.size(); ++i) {
    ObjRec r = ObjRecord(*map_.Content.Objects[i]);
    // Each W goes back to the object's own DepthKey.
    r.W = map_.Content.Objects[i]->Obj.DepthKey;
    SetObject(i, r);
  }
  Push(std::move(before));
  TraceEvent("editor", ", \"operation\": \"reset_w\"");
}

void Editor::ToggleHidden(int x, int y) {
  const int hit = ObjectAt(x, y);
  if (hit < 0) return;
  // The snapshot of the state before the toggle is pushed at once, since nothing after this can
  // fail.
  Push(Take());
  uint32_t& colour = map_.Content.Objects[static_cast<size_t>(hit)]->Obj.Colour;
  // Only a hidden object becomes opaque again; any other tint, including the half tint, becomes
  // hidden.
  colour = colour == kHidden ? kOpaque : kHidden;
  Trace(colour == kHidden ? "hide" : "show", hit);
}

// ---- Carrying ----

bool Editor::Carrying() const {
  return Placing || CarryPerson >= 0 || CarryEffect >= 0;
}

bool Editor::PickUpObject(int x, int y, bool copy) {
  const int hit = ObjectAt(x, y);
  if (hit < 0) return false;
  const size_t i = static_cast<size_t>(hit);
  // The snapshot before the pick-up is kept until the carry ends; DeleteCarried pushes it as the
  // undo step.
  carry_before_ = Take();
  if (copy) {
    // A copy is built from the record, so the original stays on the map and nothing goes back if
    // it is dropped.
    Placing = MakeMapObj(ObjRecord(*map_.Content.Objects[i]), map_.Content.Textures);
    MoveFrom = -1;
  } else {
    // The object leaves the list, so the draw list is cleared, as in SetObject. Its index and tint
    // are kept so PutBack can restore both.
    map_.World.Clear();
    MoveColour = map_.Content.Objects[i]->Obj.Colour;
    Placing = std::move(map_.Content.Objects[i]);
    map_.Content.Objects.erase(map_.Content.Objects.begin() + hit);
    MoveFrom = hit;
  }
  Placing->Obj.Colour = kHalf;
  map_.SubState = SUB_EDIT_PLACE;
  Trace(copy ? "copy" : "move", hit);
  return true;
}

bool Editor::PickUpFigure(int x, int y) {
  int hit = -1;
  for (size_t i = 0; i < map_.Content.Actors.size(); ++i) {
    const TObj& b = map_.Content.Actors[i]->Body;
    // There is no break, so on an overlap the last matching figure in the list is taken.
    if (x >= b.ScreenX && x < b.ScreenX + b.Width && y >= b.ScreenY && y < b.ScreenY + b.High)
      hit = static_cast<int>(i);
  }
  if (hit < 0) return false;
  carry_before_ = Take();
  const HumanAnm& a = *map_.Content.Actors[static_cast<size_t>(hit)];
  // The start position is kept so PutBack can return the figure there.
  CarryFromX = a.PosX;
  CarryFromY = a.PosY;
  CarryPerson = hit;
  TraceEvent("editor", ", \"operation\": \"move_person\", \"index\": " + std::to_string(hit));
  return true;
}

bool Editor::PickUpEffect(int x, int y) {
  int hit = -1;
  for (size_t i = 0; i < map_.Content.MapEffects.size(); ++i) {
    const TObj& o = map_.Content.MapEffects[i].Anm->Obj;
    if (x >= o.ScreenX && x < o.ScreenX + o.Width && y >= o.ScreenY && y < o.ScreenY + o.High)
      hit = static_cast<int>(i);
  }
  if (hit < 0) return false;
  carry_before_ = Take();
  const EFFECT_ANM& e = *map_.Content.MapEffects[static_cast<size_t>(hit)].Anm;
  CarryFromX = e.PosX;
  CarryFromY = e.PosY;
  CarryEffect = hit;
  TraceEvent("editor", ", \"operation\": \"move_effect\", \"index\": " + std::to_string(hit));
  return true;
}

void Editor::PutBack() {
  if (Placing && MoveFrom >= 0) {
    map_.World.Clear();
    Placing->Obj.Colour = MoveColour;
    // If the list got shorter while carrying, the object goes back at the end instead of past it.
    const size_t at = std::min(static_cast<size_t>(MoveFrom), map_.Content.Objects.size());
    map_.Content.Objects.insert(map_.Content.Objects.begin() + static_cast<std::ptrdiff_t>(at),
                                std::move(Placing));
  }
  Placing.reset();
  MoveFrom = -1;
  if (map_.SubState == SUB_EDIT_PLACE) map_.SubState = SUB_FREE;
  // −10000 means no start position was recorded, so there is nothing to move back.
  const bool moved = CarryFromX > -10000;
  if (moved && CarryPerson >= 0 && static_cast<size_t>(CarryPerson) < map_.Content.Actors.size()) {
    HumanAnm& a = *map_.Content.Actors[static_cast<size_t>(CarryPerson)];
    a.PosX = CarryFromX;
    a.PosY = CarryFromY;
    CarryPerson = -1;
  }
  if (moved && CarryEffect >= 0 &&
      static_cast<size_t>(CarryEffect) < map_.Content.MapEffects.size()) {
    EFFECT_ANM& e = *map_.Content.MapEffects[static_cast<size_t>(CarryEffect)].Anm;
    e.PosX = CarryFromX;
    e.PosY = CarryFromY;
    CarryEffect = -1;
  }
  // The sentinel is restored, so the next carry starts with no recorded origin.
  CarryFromX = CarryFromY = -10000;
  // A new figure or effect was never on the map: it goes.
  DropCarried();
  carry_before_ = {};
}

void Editor::DeleteCarried() {
  // Only a carry that took something off the map is a change worth an undo step; a copy, or a new
  // figure or effect, is simply dropped.
  const bool from_map =
      (Placing && MoveFrom >= 0) || (CarryFromX > -10000 && (CarryPerson >= 0 || CarryEffect >= 0));
  if (Placing) {
    Placing.reset();
    MoveFrom = -1;
    map_.SubState = SUB_FREE;
  }
  CarryFromX = CarryFromY = -10000;
  DropCarried();
  if (from_map) {
    Push(std::move(carry_before_));
    Dirty = true;
    TraceEvent("editor", ", \"operation\": \"delete\"");
  }
  carry_before_ = {};
}

}  // namespace editor
