#pragma once
// Playing the map without a mouse: walking in a held direction (a stick, or direction keys of
// the WASD layout), one button acting on the nearest target in front, the right-hand skill
// toward the facing, and a soft cursor on the right stick for everything else. Every move ends
// in the calls a mouse makes (the same walk, path search, attack and talk), so that the rules
// stay in one place.
#include <cstdint>
#include <optional>
#include <string>

#include "input/PadAim.h"
#include "platform/Controls.h"
#include "platform/Pad.h"

class TMAP;

// What the pad's action button would act on now: kept so that it can be shown, and dumped.
struct PadTarget {
  enum class Kind : uint8_t { kNone, kMonster, kPerson, kBox, kItem };
  Kind kind = Kind::kNone;
  int32_t id = -1;   // actor id, box slot or ground item serial
  int x = 0, y = 0;  // the target's point on the map
};

class PadPlay {
 public:
  PadPlay();

  // A direction action's key went down or up: true when `a` is one.
  bool WalkKey(platform::Action a, bool down);
  // A pad button's press or release that is the map's own (walking and the action buttons):
  // true when used up here, so that it goes no further.
  bool Button(TMAP& map, platform::Action a, bool down);
  // Once a frame after the buttons: the directed walk, the soft cursor and the target in front.
  void Frame(TMAP& map, platform::PadState* pad);

  // The mark over the target, once the pad has been used on this map.
  void Draw(const TMAP& map) const;

  const PadTarget& Target() const { return target_; }
  // The --state value: null or {"kind", "id", "x", "y"}.
  std::string StateJson() const;

 private:
  std::optional<input::Vec> HeldDirection(const platform::PadState* pad) const;
  void Walk(TMAP& map, std::optional<input::Vec> dir);
  void ChooseTarget(TMAP& map, std::optional<input::Vec> dir);
  void ActOnTarget(TMAP& map);
  void ClickAt(TMAP& map, int x, int y);
  void SkillAhead(TMAP& map);
  bool CursorActive(const TMAP& map) const;

  bool up_ = false, left_ = false, down_ = false, right_ = false;
  bool walking_ = false;
  // The way the stick last pointed, and where the hero stood then: "in front" while the hero
  // has not moved since, even if its turn to that way never finished.
  std::optional<input::Vec> last_dir_;
  float last_x_ = 0, last_y_ = 0;
  bool settling_ = false;  // the stick was let go this frame: the hero's point is taken now
  PadTarget target_;
  float cursor_x_ = 400, cursor_y_ = 300;
  uint32_t cursor_until_ = 0;
  uint32_t last_frame_ = 0;
  bool cursor_seen_ = false;
  bool pad_used_ = false;
};
