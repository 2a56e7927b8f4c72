#pragma once
// The game's window as the game sees it: a message queue, a place to show the finished picture,
// the mouse cursor and the keyboard. One implementation drives a real SDL window; the other runs
// with no window at all (headless runs and tests), fed by a script of input events.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Controls.h"
#include "platform/Keyboard.h"
#include "platform/Messages.h"
#include "platform/Mixer.h"
#include "platform/Pad.h"
#include "platform/RunControl.h"

namespace platform {

class RenderDevice;
class RunControl;

// Display modes an adapter lists (Direct3D format numbers).
struct DisplayMode {
  uint32_t Width = 0;
  uint32_t Height = 0;
  uint32_t RefreshRate = 0;
  uint32_t Format = 0;
};

// How a finished picture reaches the eyes. Kind 1 is the accelerated path (the "hardware"
// device), kind 2 the plain window-surface path used when the first cannot be created.
class PresentTarget {
 public:
  virtual ~PresentTarget() = default;
  // `pixels` is the 800 x 600 ARGB8888 framebuffer, `pitch` in pixels.
  virtual bool Show(const uint32_t* pixels, int width, int height, int pitch) = 0;
};

class Host {
 public:
  Host() = default;
  virtual ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // Takes a waiting message without blocking; false when none waits.
  virtual bool PeekMessage(Msg& out) = 0;
  // One turn of a wait for a message: true when one was taken; otherwise the wait's time passes
  // once (the idle work runs, a headless frame goes by) and false. A browser page cannot block,
  // so it takes one turn per animation frame where a desktop program turns until a message comes.
  virtual bool WaitTurn(Msg& out) = 0;
  // Blocks until a message arrives; false when it is WM_QUIT (its code is in out.wParam).
  bool GetMessage(Msg& out) {
    while (!WaitTurn(out)) {
    }
    return out.message != WM_QUIT;
  }
  void PostMessage(const Msg& m) { queue_.Post(m); }
  void PostQuitMessage(int code) { queue_.Post({WM_QUIT, static_cast<uint32_t>(code), 0}); }

  // Run while the loop waits for a message (movie mode): the media player shows its frames.
  void SetIdle(std::function<void()> idle) { idle_ = std::move(idle); }

  // Run at the end of every frame in every mode, before the frame's sound is taken: the media
  // player decodes the next piece of music.
  void SetFrameTask(std::function<void()> task) { frame_task_ = std::move(task); }

  // Called by the message loop after every frame it ran (and, in movie mode, after every wait).
  void FrameDone();
  // A scripted run (input, shots, frame count); starts delivering at once.
  void SetRunControl(std::unique_ptr<RunControl> run);
  RunControl* Run() const { return run_.get(); }

  // The present targets this host can make for a device of the given kind (1 or 2); null when
  // it cannot. The device owns the target.
  virtual std::unique_ptr<PresentTarget> CreatePresentTarget(int kind) = 0;

  // Adapter 0's display modes, in the adapter's order.
  virtual std::vector<DisplayMode> AdapterModes() const;

  // The device created on this window learns about minimise and restore through this.
  void AttachDevice(RenderDevice* device) { device_ = device; }
  RenderDevice* AttachedDevice() const { return device_; }

  virtual void SetCursorPos(int x, int y) = 0;
  virtual void ShowSystemCursor(bool show) = 0;
  virtual bool HasWindow() const = 0;
  // Whether the picture of the frame now running will be seen: always in a window, and without
  // one only when the run saves it. A frame nobody sees still runs all its game logic; only the
  // device's pixel work is left out.
  bool PictureWanted() const { return HasWindow() || !run_ || run_->PictureWanted(); }
  // Brings the window to the front, restoring it when minimised.
  virtual void Activate() {}
  // A modal message box when a window is shown; a line on stderr otherwise.
  virtual void MessageBox(const std::string& text, const std::string& caption);

  KeyBuffer& Keys() { return keys_; }
  PadState& Pad() { return pad_; }
  // The player's bindings of keys, mouse buttons and pad buttons to the game's actions.
  Controls& Bindings() { return controls_; }
  const Controls& Bindings() const { return controls_; }

  // A mouse button as the game's messages carry it: the button of the action it is bound to
  // (nothing for a button bound to none).
  void PostMouseButton(MouseButton physical, bool down, int x, int y);
  // A replay's pad line. The window host with a virtual pad attached sends it through the
  // system's own pad events instead, so that a test drives the real path.
  virtual void PadButtonInput(PadButton b, bool down) { pad_.Button(b, down); }
  virtual void PadAxisInput(PadAxis a, int value) { pad_.Axis(a, value); }

  // The sound output of this window: the audio device, or (headless) a null output the run
  // advances frame by frame.
  virtual std::unique_ptr<AudioOut> OpenAudio(Mixer* mixer);
  void SetAudio(AudioOut* audio) { audio_ = audio; }
  AudioOut* Audio() const { return audio_; }

 protected:
  // The wait of a host whose clock moves only with frames (a scripted run): one frame goes by,
  // or, with no run script to feed it, the run ends rather than wait for ever.
  void WaitOneFrame();

  MessageQueue queue_;
  KeyBuffer keys_;
  PadState pad_;
  Controls controls_;
  RenderDevice* device_ = nullptr;
  std::unique_ptr<RunControl> run_;
  AudioOut* audio_ = nullptr;
  std::function<void()> idle_;
  std::function<void()> frame_task_;
};

}  // namespace platform

// The game window: set by the shell before anything is started, read by every part that needs
// the window (the device, the media player, the keyboard).
extern platform::Host* ghWnd;
