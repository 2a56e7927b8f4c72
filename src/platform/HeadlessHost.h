#pragma once
// The game with no window and no audio device. Time is a manual clock advanced a fixed step
// per frame by the run control; a blocking wait with nothing queued is where a frame's time
// passes (movie mode).
#include <memory>

#include "platform/Host.h"

namespace platform {

class HeadlessHost : public Host {
 public:
  bool PeekMessage(Msg& out) override;
  bool WaitTurn(Msg& out) override;
  std::unique_ptr<PresentTarget> CreatePresentTarget(int kind) override;
  void SetCursorPos(int x, int y) override;
  void ShowSystemCursor(bool) override {}
  bool HasWindow() const override { return false; }
};

}  // namespace platform
