/*
 * Default behaviour shared by every host. It offers one 800 x 600 mode in four formats and a null
 * audio output. At each frame's end it runs the frame task before the run control. Hosts whose
 * clock moves only with frames wait one frame at a time. A mouse button is posted as the button of
 * the action it is bound to, and a message box becomes a logged line.
 */
#include "platform/Host.h"

#include <cstdio>

#include "platform/D3DTypes.h"
#include "platform/Log.h"
#include "platform/RunControl.h"

platform::Host* ghWnd = nullptr;

namespace platform {

std::vector<DisplayMode> Host::AdapterModes() const {
  // Our adapter offers the one picture size in the four back buffer formats the engine accepts.
  return {{800, 600, 60, D3DFMT_A8R8G8B8},
          {800, 600, 60, D3DFMT_R5G6B5},
          {800, 600, 60, D3DFMT_X1R5G5B5},
          {800, 600, 60, D3DFMT_A1R5G5B5}};
}

std::unique_ptr<AudioOut> Host::OpenAudio(Mixer* mixer) {
  return OpenNullAudio(mixer);
}

void Host::FrameDone() {
  if (frame_task_) frame_task_();
  if (run_) run_->FrameDone(*this);
}

void Host::WaitOneFrame() {
  // With no run script nothing will ever arrive, so a quit is posted for the next turn to take.
  // Otherwise the idle work runs, and a frame passes only if it posted no message.
  if (!run_) {
    PostQuitMessage(0);
    return;
  }
  if (idle_) idle_();
  if (queue_.Empty()) FrameDone();
}

void Host::SetRunControl(std::unique_ptr<RunControl> run) {
  run_ = std::move(run);
  if (run_) run_->Start(*this);
}

Host::~Host() = default;

void Host::PostMouseButton(MouseButton physical, bool down, int x, int y) {
  constexpr uint32_t MK_LBUTTON = 0x0001;
  constexpr uint32_t MK_RBUTTON = 0x0002;
  // A button bound to neither default action posts nothing.
  switch (controls_.AsDefaultMouse(physical)) {
    case MouseButton::kLeft:
      PostMessage({down ? WM_LBUTTONDOWN : WM_LBUTTONUP, down ? MK_LBUTTON : 0u, MakeLParam(x, y)});
      break;
    case MouseButton::kRight:
      PostMessage({down ? WM_RBUTTONDOWN : WM_RBUTTONUP, down ? MK_RBUTTON : 0u, MakeLParam(x, y)});
      break;
    default:
      break;
  }
}

void Host::MessageBox(const std::string& text, const std::string& caption) {
  platform::LogProblem("%s: %s\n", caption.c_str(), text.c_str());
}

}  // namespace platform
