/*
 * Keeps a focus over a panel's press spots and moves it with direction presses. A panel calls
 * Offer with its current spots, and Move picks the next spot from the focused one. Reveal shows
 * the frame after a navigation press, FollowMouse hides it once the mouse moves away, and Draw
 * frames the focused spot. SpotsFromHits builds the spots from an existing hit test, and NavOf and
 * NavOfPad turn presses into the Nav values that Move and the panels read.
 */
#include "ui/Selection.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "gfx/Draw.h"

using platform::Action;
using platform::PadButton;

namespace ui {

namespace {
// A spot off to the side counts this many times its sideways distance against one straight
// ahead, so that a move stays in its row or column while one lies that way.
constexpr int kSidewaysWeight = 3;
constexpr float kFrameWidth = 3.f;
constexpr uint32_t kFrameColour = 0xF0FFD040u;
}  // namespace

std::vector<Spot> SpotsFromHits(const std::function<int(int, int)>& hit, const Spot& area,
                                int step) {
  // The map keys the boxes by hit value, so the spots come out sorted by value rather than by
  // where they were first found.
  std::map<int, Spot> boxes;
  // Both ends of the area are sampled, and step must be positive for the loops to end. A box's
  // edges are sample points, so it can fall short of the real control by up to step − 1 pixels on
  // each side.
  for (int y = area.top; y <= area.bottom; y += step)
    for (int x = area.left; x <= area.right; x += step) {
      const int v = hit(x, y);
      if (v == 0) continue;
      // The first sample of a value makes a one-point box, and each later sample widens it.
      auto [it, fresh] = boxes.try_emplace(v, Spot{x, y, x, y});
      if (fresh) continue;
      Spot& s = it->second;
      s.left = std::min(s.left, x), s.right = std::max(s.right, x);
      s.top = std::min(s.top, y), s.bottom = std::max(s.bottom, y);
    }
  std::vector<Spot> out;
  out.reserve(boxes.size());
  for (const auto& [v, s] : boxes) out.push_back(s);
  return out;
}

Nav NavOf(Action a) {
  switch (a) {
    // Walk and menu directions move the focus alike, so the walking keys also steer a panel.
    case Action::kMenuUp:
    case Action::kWalkUp:
      return Nav::kUp;
    case Action::kMenuDown:
    case Action::kWalkDown:
      return Nav::kDown;
    case Action::kMenuLeft:
    case Action::kWalkLeft:
      return Nav::kLeft;
    case Action::kMenuRight:
    case Action::kWalkRight:
      return Nav::kRight;
    case Action::kInteract:
    case Action::kConfirm:
      return Nav::kConfirm;
    case Action::kRightSkill:
      return Nav::kOther;
    case Action::kClose:
      return Nav::kCancel;
    default:
      return Nav::kNone;
  }
}

Nav NavOfPad(PadButton b) {
  switch (b) {
    // Only the d-pad moves the focus here; every other pad button gives kNone.
    case PadButton::kDPUP:
      return Nav::kUp;
    case PadButton::kDPDOWN:
      return Nav::kDown;
    case PadButton::kDPLEFT:
      return Nav::kLeft;
    case PadButton::kDPRIGHT:
      return Nav::kRight;
    default:
      return Nav::kNone;
  }
}

void Selection::Offer(int owner, std::vector<Spot> spots, int first) {
  // A new owner starts at first with the frame hidden; the same owner keeps its index through the
  // clamp below.
  if (owner != owner_) {
    owner_ = owner;
    index_ = first;
    shown_ = false;
  }
  spots_ = std::move(spots);
  // With no spots the index is 0 and Focused gives null, so Move and Draw do nothing.
  if (spots_.empty()) {
    index_ = 0;
  } else {
    index_ = std::clamp(index_, 0, static_cast<int>(spots_.size()) - 1);
  }
}

bool Selection::Move(Nav way) {
  const Spot* from = Focused();
  if (!from) return false;
  const bool vertical = way == Nav::kUp || way == Nav::kDown;
  if (!vertical && way != Nav::kLeft && way != Nav::kRight) return false;
  const int fx = from->CentreX(), fy = from->CentreY();
  // A spot in line (its rows, or its columns, overlap the focused one's) goes before any off
  // to the side, however near: a move along a row stays in it while the row goes on.
  auto in_line = [&](const Spot& s) {
    return vertical ? s.left <= from->right && s.right >= from->left
                    : s.top <= from->bottom && s.bottom >= from->top;
  };
  int best = -1, best_cost = 0;
  bool best_in_line = false;
  for (size_t i = 0; i < spots_.size(); ++i) {
    if (static_cast<int>(i) == index_) continue;
    const Spot& s = spots_[i];
    const int dx = s.CentreX() - fx, dy = s.CentreY() - fy;
    const int ahead = way == Nav::kUp ? -dy : way == Nav::kDown ? dy : way == Nav::kLeft ? -dx : dx;
    // Only spots whose centre lies strictly ahead count, so one whose centre is level with the
    // focused one along that way is never chosen.
    if (ahead <= 0) continue;
    // Example, moving right from a centre at (100, 100): a spot centred at (150, 110) costs 50 +
    // 3*10 = 80, and one at (200, 100) costs 100.
    const int cost = ahead + kSidewaysWeight * std::abs(vertical ? dx : dy);
    const bool line = in_line(s);
    // A spot in line beats any spot off to the side, whatever their costs. Between two of the same
    // kind the lower cost wins, and a tie keeps the earlier spot.
    if (best < 0 || (line && !best_in_line) || (line == best_in_line && cost < best_cost)) {
      best = static_cast<int>(i);
      best_cost = cost;
      best_in_line = line;
    }
  }
  if (best < 0) return false;
  index_ = best;
  return true;
}

void Selection::Reveal(int mouse_x, int mouse_y) {
  shown_ = true;
  mouse_x_ = mouse_x;
  mouse_y_ = mouse_y;
}

void Selection::FollowMouse(int mouse_x, int mouse_y) {
  // Only a mouse position different from the one Reveal recorded hides the frame.
  if (shown_ && (mouse_x != mouse_x_ || mouse_y != mouse_y_)) shown_ = false;
}

void Selection::Draw() const {
  const Spot* focused = Focused();
  if (!Shown() || !focused) return;
  const Spot& s = *focused;
  // Spot ends are inclusive, hence the + 1, and the frame lies outside the spot by 3 pixels on
  // each side. Example: a spot from x 10 to 19 gets a frame starting at 7 that is 16 wide.
  const float l = static_cast<float>(s.left) - kFrameWidth,
              t = static_cast<float>(s.top) - kFrameWidth;
  const float w = static_cast<float>(s.right - s.left + 1) + 2 * kFrameWidth,
              h = static_cast<float>(s.bottom - s.top + 1) + 2 * kFrameWidth;
  // Four bars (top, bottom, left and right) make the frame, and the spot inside is left undrawn.
  DrawColourBox(l, t, w, kFrameWidth, kFrameColour);
  DrawColourBox(l, t + h - kFrameWidth, w, kFrameWidth, kFrameColour);
  DrawColourBox(l, t, kFrameWidth, h, kFrameColour);
  DrawColourBox(l + w - kFrameWidth, t, kFrameWidth, h, kFrameColour);
}

}  // namespace ui
