#include "platform/HeadlessHost.h"

#include <cstdio>

namespace platform {
namespace {
class KeptPicture final : public PresentTarget {
 public:
  // The device's back buffer already holds the picture; screenshots read it from there.
  bool Show(const uint32_t*, int, int, int) override { return true; }
};
}  // namespace

bool HeadlessHost::PeekMessage(Msg& out) {
  return queue_.Take(out);
}

bool HeadlessHost::WaitTurn(Msg& out) {
  if (queue_.Take(out)) return true;
  WaitOneFrame();
  return false;
}

std::unique_ptr<PresentTarget> HeadlessHost::CreatePresentTarget(int) {
  return std::make_unique<KeptPicture>();
}

void HeadlessHost::SetCursorPos(int x, int y) {
  // Windows follows a moved cursor with a mouse-move message; so do we.
  PostMessage({WM_MOUSEMOVE, 0, MakeLParam(x, y)});
}

}  // namespace platform
