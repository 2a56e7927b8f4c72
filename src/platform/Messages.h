#pragma once
// The window messages the game's window procedure handles, with their Win32 numbers, and the
// queue that carries them from the platform (and from the media player) to the message loop.
#include <cstdint>
#include <deque>
#include <mutex>

namespace platform {

constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_PAINT = 0x000F;
// The window manager asks the window to close; the game may ask its user first.
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_CHAR = 0x0102;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_RBUTTONDBLCLK = 0x0206;
constexpr uint32_t WM_MOUSEWHEEL = 0x020A;
// The media player's private completion messages.
constexpr uint32_t WM_MOVIENOTIFY = 1037;
constexpr uint32_t WM_SOUNDNOTIFY = 1038;

struct Msg {
  uint32_t message = 0;
  uint32_t wParam = 0;
  uint32_t lParam = 0;
};

// Mouse positions travel as lParam: x in the low word, y in the high word.
constexpr uint32_t MakeLParam(int x, int y) {
  return (static_cast<uint32_t>(y) & 0xFFFFu) << 16 | (static_cast<uint32_t>(x) & 0xFFFFu);
}
constexpr int LoWord(uint32_t v) {
  return static_cast<int16_t>(v & 0xFFFFu);
}
constexpr int HiWord(uint32_t v) {
  return static_cast<int16_t>(v >> 16);
}

// First in, first out. Posting is allowed from any thread (a media decoder may finish on its
// own); taking happens on the game thread only.
class MessageQueue {
 public:
  void Post(const Msg& m) {
    std::lock_guard lock(mutex_);
    queue_.push_back(m);
  }
  bool Take(Msg& out) {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return false;
    out = queue_.front();
    queue_.pop_front();
    return true;
  }
  bool Empty() const {
    std::lock_guard lock(mutex_);
    return queue_.empty();
  }

 private:
  mutable std::mutex mutex_;
  std::deque<Msg> queue_;
};

}  // namespace platform
