#pragma once
// The selection that lets a pad or the keys work a panel made for the mouse: the panel offers
// the places a mouse would press (its cells, rows and buttons, as screen boxes), the direction
// presses move a focus between them, and confirm or the other button become the mouse's own
// presses at the focused place. One model for every panel, so that they all move alike.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Controls.h"
#include "platform/PadCodes.h"

namespace ui {

// A place a mouse would press, ends included.
struct Spot {
  int left = 0, top = 0, right = 0, bottom = 0;
  int CentreX() const { return (left + right) / 2; }
  int CentreY() const { return (top + bottom) / 2; }
  bool operator==(const Spot&) const = default;
};

enum class Nav : uint8_t { kNone, kUp, kDown, kLeft, kRight, kConfirm, kOther, kCancel };

// What a press means to a panel: the d-pad and the menu directions (and the walk directions)
// move, the action table's confirm, other (the right-hand skill's button: use, bind) and close
// act.
Nav NavOf(platform::Action a);
Nav NavOfPad(platform::PadButton b);

// The boxes of the distinct non-zero values a hit test gives over the area, sampled every
// `step` pixels, in the order of the values: a panel whose hit test already exists offers its
// spots through it and never repeats its coordinates.
std::vector<Spot> SpotsFromHits(const std::function<int(int, int)>& hit, const Spot& area,
                                int step = 4);

class Selection {
 public:
  // The spots of the panel (or screen) `owner` now shows. A new owner starts at `first`; the
  // same owner keeps its focus (clamped when it lost spots).
  void Offer(int owner, std::vector<Spot> spots, int first = 0);
  // The nearest spot that way from the focused one; false when none lies that way.
  bool Move(Nav way);
  // Shows the selection again (a navigation press) at the mouse point it puts the cursor on.
  void Reveal(int mouse_x, int mouse_y);
  // Hidden when the mouse has moved off the point the selection last put it on.
  void FollowMouse(int mouse_x, int mouse_y);
  void Forget() { owner_ = -1, spots_.clear(), shown_ = false; }

  int Owner() const { return owner_; }
  int Index() const { return index_; }
  bool Shown() const { return shown_ && Focused(); }
  const Spot* Focused() const {
    return index_ >= 0 && static_cast<size_t>(index_) < spots_.size()
               ? &spots_[static_cast<size_t>(index_)]
               : nullptr;
  }
  const std::vector<Spot>& Spots() const { return spots_; }

  // A gold frame around the focused spot, when shown.
  void Draw() const;

 private:
  int owner_ = -1;
  std::vector<Spot> spots_;
  int index_ = 0;
  bool shown_ = false;
  int mouse_x_ = -1, mouse_y_ = -1;
};

}  // namespace ui
