#include "platform/HeadlessHost.h"

#include <cstdio>

#include "platform/RunControl.h"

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
  if (!run_) {
    // Nothing will ever arrive: end the run rather than wait forever.
    PostQuitMessage(0);
    return false;
  }
  if (idle_) idle_();
  if (queue_.Empty()) FrameDone();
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
