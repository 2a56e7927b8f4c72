/*
 * Drives a scripted run frame by frame. Start delivers frame 0's events; each FrameDone then saves
 * that frame's shots, steps the clocks, and either posts the quit once the frame limit is reached
 * or delivers the next frame's events. Deliver walks the input list in order with next_event_,
 * turning each event that is due into window messages or key and pad input on the host, and then
 * calls the driver. The list must be sorted by frame, because delivery stops at the first event
 * still in the future.
 */
#include "platform/RunControl.h"

#include <cstdio>

#include "platform/Host.h"
#include "platform/ImageIO.h"
#include "platform/Log.h"
#include "platform/RenderDevice.h"

namespace platform {
void RunControl::Start(Host& host) {
  Deliver(host);
}

void RunControl::Deliver(Host& host) {
  auto& in = options_.input;
  // Events due at or before frame_ are all delivered, so an event for a frame already passed is
  // not lost.
  while (next_event_ < in.size() && in[next_event_].frame <= frame_) {
    const InputEvent& e = in[next_event_++];
    const uint32_t pos = MakeLParam(e.x, e.y);
    switch (e.kind) {
      case InputEvent::Kind::kMove:
        host.PostMessage({WM_MOUSEMOVE, 0, pos});
        break;
      case InputEvent::Kind::kLDown:
      case InputEvent::Kind::kLUp:
        host.PostMouseButton(MouseButton::kLeft, e.kind == InputEvent::Kind::kLDown, e.x, e.y);
        break;
      case InputEvent::Kind::kRDown:
      case InputEvent::Kind::kRUp:
        host.PostMouseButton(MouseButton::kRight, e.kind == InputEvent::Kind::kRDown, e.x, e.y);
        break;
      case InputEvent::Kind::kWheel:
        // The wheel delta comes from x and goes into the high 16 bits of wParam; for example, x =
        // -120 gives 0xFF88 << 16.
        host.PostMessage({WM_MOUSEWHEEL, static_cast<uint32_t>(e.x & 0xFFFF) << 16, 0});
        break;
      case InputEvent::Kind::kKey:
        // Key state is recorded for both presses and releases, but only presses post WM_KEYDOWN.
        host.Keys().Push(static_cast<uint8_t>(e.code), e.down);
        if (e.down) host.PostMessage({WM_KEYDOWN, static_cast<uint32_t>(e.code), 0});
        break;
      case InputEvent::Kind::kChar:
        host.PostMessage({WM_CHAR, static_cast<uint32_t>(e.code), 0});
        break;
      case InputEvent::Kind::kPad:
        host.PadButtonInput(static_cast<PadButton>(e.code), e.down);
        break;
      case InputEvent::Kind::kAxis:
        host.PadAxisInput(static_cast<PadAxis>(e.code), e.x);
        break;
    }
  }
  if (options_.driver) options_.driver(host, frame_);
}

void RunControl::FrameDone(Host& host) {
  // Shots are keyed by the frame just finished, and several files may share one frame.
  auto [first, last] = options_.shots.equal_range(frame_);
  for (auto it = first; it != last; ++it) {
    std::string error;
    const RenderDevice* device = host.AttachedDevice();
    if (!device) {
      platform::LogProblem("meridian: shot after frame %u: no render device\n", frame_);
      ++shot_failures_;
    } else if (!WritePng(it->second, device->Framebuffer(), RenderDevice::kWidth,
                         RenderDevice::kHeight, device->Pitch(), true, &error)) {
      platform::LogProblem("meridian: %s\n", error.c_str());
      ++shot_failures_;
    }
  }
  // frame_ advances before the limit check, so with frames = 10 the quit is posted once frame 9
  // has finished.
  ++frame_;
  if (clock_) {
    clock_->Advance(options_.tick_ms);
    // Sound keeps the same time as the picture.
    if (host.Audio()) host.Audio()->Advance(options_.tick_ms);
  }
  // Once the quit is posted, no further input or driver calls are made.
  if (quit_posted_) return;
  if (options_.frames != 0 && frame_ >= options_.frames) {
    quit_posted_ = true;
    host.PostQuitMessage(0);
    return;
  }
  Deliver(host);
}

}  // namespace platform
