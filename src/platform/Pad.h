#pragma once
// The game pad as the game reads it once a frame: button presses and releases in the order they
// came (like the buffered keyboard), the buttons held now and each axis at its last value. Fed
// by the window host's game controllers or by a replay's pad lines; one pad is one player.
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>

#include "platform/PadCodes.h"

namespace platform {

struct PadEvent {
  PadButton button = PadButton::kA;
  bool down = false;
};

class PadState {
 public:
  static constexpr size_t kCapacity = 32;
  void Button(PadButton b, bool down) {
    const uint32_t bit = 1u << static_cast<unsigned>(b);
    held_ = down ? held_ | bit : held_ & ~bit;
    // Like the keyboard's buffer: what comes while it is full is lost, never what waits.
    if (events_.size() < kCapacity) events_.push_back({b, down});
  }
  void Axis(PadAxis a, int value) { axes_[static_cast<size_t>(a)] = static_cast<int16_t>(value); }
  // A pad that went away lets go of everything it held.
  void Release() {
    for (int b = 0; b < kPadButtonCount; ++b)
      if (held_ & (1u << b)) Button(static_cast<PadButton>(b), false);
    axes_.fill(0);
  }
  size_t Read(PadEvent* out, size_t max) {
    size_t n = 0;
    while (n < max && !events_.empty()) {
      out[n++] = events_.front();
      events_.pop_front();
    }
    return n;
  }
  bool Held(PadButton b) const { return (held_ >> static_cast<unsigned>(b)) & 1u; }
  int Axis(PadAxis a) const { return axes_[static_cast<size_t>(a)]; }
  void Clear() {
    events_.clear();
    held_ = 0;
    axes_.fill(0);
  }

 private:
  std::deque<PadEvent> events_;
  uint32_t held_ = 0;
  std::array<int16_t, kPadAxisCount> axes_{};
};

}  // namespace platform
