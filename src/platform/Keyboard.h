#pragma once
// The buffered keyboard: key presses and releases in DirectInput key codes, read by the game
// once a frame. The buffer holds 32 events like the game's device; as with DirectInput, events
// that arrive while it is full are lost, never the ones already waiting.
#include <cstdint>
#include <cstddef>
#include <deque>

namespace platform {

struct KeyEvent {
  uint8_t code = 0;  // DirectInput key code (DIK_*)
  uint8_t data = 0;  // bit 7 set for a press, clear for a release
};

class KeyBuffer {
 public:
  static constexpr size_t kCapacity = 32;
  void Push(uint8_t code, bool down) {
    if (events_.size() >= kCapacity) {
      overflowed_ = true;
      return;
    }
    events_.push_back({code, static_cast<uint8_t>(down ? 0x80 : 0x00)});
  }
  // Up to `max` events, oldest first.
  size_t Read(KeyEvent* out, size_t max) {
    size_t n = 0;
    while (n < max && !events_.empty()) {
      out[n++] = events_.front();
      events_.pop_front();
    }
    overflowed_ = false;
    return n;
  }
  void Clear() { events_.clear(); }
  bool Overflowed() const { return overflowed_; }

 private:
  std::deque<KeyEvent> events_;
  bool overflowed_ = false;
};

}  // namespace platform
