/*
 * Runs the game on an SDL2 window. Events polled from SDL are translated into Windows-style
 * messages queued for the game, and key changes also go to the buffered keyboard as DirectInput
 * codes. The nested Target shows each finished frame in one of two ways: through an SDL renderer
 * with a streaming texture, or by blitting onto the window surface. Either way the picture is
 * letterboxed by PlacePicture, and frames are paced by sleeping when the driver's vsync does not
 * pace them. The host and its live Target share state in two places: target_, which Make sets and
 * the Target's destructor clears, and shot_wanted_, which the screenshot keys set and the next
 * Show consumes. PeekMessage and WaitTurn both drive Pump, which also restores the title after a
 * notice.
 */
#include "platform/SdlHost.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "platform/Big5.h"
#include "platform/D3DTypes.h"
#include "platform/KeyCodes.h"
#include "platform/Log.h"
#include "platform/RenderDevice.h"
#include "platform/RunControl.h"
#include "platform/UserPlaces.h"

namespace platform {

// The pad's numbers are SDL's own.
#define MERIDIAN_PAD_SAME_BUTTON(name, number, sdl) \
  static_assert(SDL_CONTROLLER_BUTTON_##sdl == number);
// Each pad button and axis number must equal SDL's own enumerator, or the build stops. Because of
// this, Translate can cast SDL's numbers straight to PadButton and PadAxis, and the virtual pad
// can take them back as ints.
MERIDIAN_PAD_BUTTONS(MERIDIAN_PAD_SAME_BUTTON)
#undef MERIDIAN_PAD_SAME_BUTTON
#define MERIDIAN_PAD_SAME_AXIS(name, number) static_assert(SDL_CONTROLLER_AXIS_##name == number);
MERIDIAN_PAD_AXES(MERIDIAN_PAD_SAME_AXIS)
#undef MERIDIAN_PAD_SAME_AXIS

uint8_t DirectInputCode(int sc) {
  // Each table entry whose SDL scancode matches returns its DirectInput code. A scancode with no
  // entry gives 0, which Translate reads as a key the game does not know.
  switch (sc) {
#define MERIDIAN_KEY_CASE(name, code, sdl, dom) \
  case SDL_SCANCODE_##sdl:                      \
    return code;
    MERIDIAN_KEY_CODES(MERIDIAN_KEY_CASE)
#undef MERIDIAN_KEY_CASE
    default:
      return 0;
  }
}

class SdlHost::Target final : public PresentTarget {
 public:
  // Kind 1: an SDL renderer (accelerated when there is one) with a streaming texture, letterboxed
  // by the renderer's logical size. Kind 2: the window's own surface, letterboxed by hand.
  static std::unique_ptr<Target> Make(SdlHost* host, int kind) {
    // The constructor is private, so make_unique cannot reach it.
    auto t = std::unique_ptr<Target>(new Target(host));
    SDL_DisplayMode mode;
    // The refresh rate stays at its default of 60 when SDL cannot report the display mode or
    // reports a rate of 0.
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(host->window_), &mode) == 0 &&
        mode.refresh_rate > 0)
      t->refresh_hz_ = mode.refresh_rate;
    // The driver's retrace wait paces frames at the display's rate; any other cap is ours.
    const int fps = host->options_.fps;
    // With fps 0 the cap is the display's rate. On a 60 Hz display, fps 30 gives fps_ 30 and no
    // vsync request, while fps 60 asks for vsync.
    t->fps_ = fps > 0 ? fps : t->refresh_hz_;
    const bool want_vsync = fps <= 0 || fps == t->refresh_hz_;
    if (kind == 1) {
      t->renderer_ =
          SDL_CreateRenderer(host->window_, -1, want_vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
      // A renderer that refuses the vsync flag is tried again without it, and WaitForRetrace then
      // paces the frames.
      if (!t->renderer_ && want_vsync) t->renderer_ = SDL_CreateRenderer(host->window_, -1, 0);
      if (!t->renderer_) return nullptr;
      t->texture_ =
          SDL_CreateTexture(t->renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                            RenderDevice::kWidth, RenderDevice::kHeight);
      if (!t->texture_) return nullptr;
      SDL_RendererInfo info;
      // vsync_ records what the renderer actually granted, not what was asked for.
      t->vsync_ = SDL_GetRendererInfo(t->renderer_, &info) == 0 &&
                  (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    } else {
      if (!SDL_GetWindowSurface(host->window_)) return nullptr;
    }
    // The host keeps a raw pointer, used for mouse mapping and cursor warping. The caller's
    // unique_ptr owns the Target.
    host->target_ = t.get();
    return t;
  }
  ~Target() override {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    // The pointer is cleared only if it still points here, so a newer Target made before this one
    // dies keeps its place.
    if (host_->target_ == this) host_->target_ = nullptr;
  }

  bool Show(const uint32_t* pixels, int width, int height, int pitch) override {
    // The screenshot is taken from the frame's own pixels, before scaling, so the file holds the
    // picture at its native size.
    if (host_->shot_wanted_) {
      host_->shot_wanted_ = false;
      host_->TakeScreenshot(pixels, width, height, pitch);
    }
    bool ok;
    if (renderer_) {
      int ow = 0, oh = 0;
      SDL_GetRendererOutputSize(renderer_, &ow, &oh);
      const PresentRect r =
          PlacePicture(host_->options_.scale, ow, oh, RenderDevice::kWidth, RenderDevice::kHeight);
      const bool smooth =
          SmoothScaling(host_->options_.scale, r, RenderDevice::kWidth, RenderDevice::kHeight);
      // The texture's scale mode is changed only when the wanted mode differs from the last
      // frame's.
      if (smooth != smooth_) {
        SDL_SetTextureScaleMode(texture_, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        smooth_ = smooth;
      }
      // pitch counts pixels, but SDL wants bytes, so it is multiplied by 4 for ARGB8888.
      ok = SDL_UpdateTexture(texture_, nullptr, pixels, pitch * 4) == 0;
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
      // Clearing to black on every frame paints the letterbox bars.
      SDL_RenderClear(renderer_);
      const SDL_Rect dst{r.x, r.y, r.w, r.h};
      ok = ok && SDL_RenderCopy(renderer_, texture_, nullptr, &dst) == 0;
      SDL_RenderPresent(renderer_);
    } else {
      ok = ShowOnSurface(pixels, width, height, pitch);
    }
    // Sleeps when the driver gives no vsync, and also when the cap is below the display's rate.
    // For example, a 30 fps cap with vsync on a 60 Hz display would otherwise run at 60.
    if (!vsync_ || fps_ < refresh_hz_) WaitForRetrace();
    return ok;
  }

  // Window pixel to picture pixel, through the letterbox.
  void ToPicture(int wx, int wy, int& x, int& y) const {
    const PresentRect r = WindowRect();
    // Example: a picture rect starting at x 100 and twice the picture's width maps window x 900 to
    // (900 - 100) / 2 = 400. A zero-sized rect passes the coordinate through, and MapMouse clamps
    // the result.
    x = r.w > 0 ? (wx - r.x) * RenderDevice::kWidth / r.w : wx;
    y = r.h > 0 ? (wy - r.y) * RenderDevice::kHeight / r.h : wy;
  }
  void ToWindow(int x, int y, int& wx, int& wy) const {
    const PresentRect r = WindowRect();
    // This is the inverse of ToPicture, used when the game moves the cursor. Example: with the
    // same rect as above, picture x 400 maps back to 100 + 400 * 2 = 900.
    wx = r.x + x * r.w / RenderDevice::kWidth;
    wy = r.y + y * r.h / RenderDevice::kHeight;
  }

 private:
  explicit Target(SdlHost* host) : host_(host) {}

  // Where the picture lies, in window coordinates (the mouse's).
  PresentRect WindowRect() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(host_->window_, &w, &h);
    // The window's size is used here, not the renderer's output size that Show uses, because mouse
    // events come in window units.
    return PlacePicture(host_->options_.scale, w, h, RenderDevice::kWidth, RenderDevice::kHeight);
  }

  bool ShowOnSurface(const uint32_t* pixels, int width, int height, int pitch) {
    SDL_Surface* win = SDL_GetWindowSurface(host_->window_);
    if (!win) return false;
    // The surface wraps the caller's pixels without copying them and is freed below. The
    // const_cast is needed only because SDL's signature takes non-const pixels.
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(pixels), width, height, 32, pitch * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!src) return false;
    // The black fill paints the letterbox bars.
    SDL_FillRect(win, nullptr, SDL_MapRGB(win->format, 0, 0, 0));
    const PresentRect r = WindowRect();
    SDL_Rect dst{r.x, r.y, r.w, r.h};
    const bool ok = SDL_BlitScaled(src, nullptr, win, &dst) == 0;
    SDL_FreeSurface(src);
    return ok && SDL_UpdateWindowSurface(host_->window_) == 0;
  }

  // Without a vertical-retrace wait from the driver (or below the display's rate), frames are
  // paced by sleeping, so that a window never burns a core.
  void WaitForRetrace() {
    using clock = std::chrono::steady_clock;
    // The period comes from the cap, and fps_ below 1 counts as 1 so there is no division by zero.
    // For example, 60 fps gives 16666 microseconds.
    const auto period = std::chrono::microseconds(1000000 / std::max(fps_, 1));
    const auto now = clock::now();
    // When the deadline is more than a period behind, the schedule restarts from now instead of
    // rushing to catch up on missed frames. This happens after a stall, or on the first call when
    // next_ is still the clock's epoch.
    if (next_ <= now - period) next_ = now;
    next_ += period;
    // When the deadline is behind by less than a period, there is no sleep, and next_ keeps the
    // old schedule so later frames absorb the slip.
    if (next_ > now) std::this_thread::sleep_until(next_);
  }

  SdlHost* host_;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  bool vsync_ = false;
  bool smooth_ = false;  // SDL's textures start with nearest sampling
  // 60 is the default until Make reads the display.
  int refresh_hz_ = 60;
  int fps_ = 60;
  std::chrono::steady_clock::time_point next_{};
};

std::unique_ptr<SdlHost> SdlHost::Create(const Options& options,
                                         std::unique_ptr<SingleInstance> instance,
                                         std::string* error) {
  // Only video and events start here. Game controllers start later, since the game can run without
  // them.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    if (error) *error = std::string("cannot start SDL video: ") + SDL_GetError();
    return nullptr;
  }
  Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE;
  // Desktop full screen keeps the display's mode and scales the window to it.
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window =
      SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       RenderDevice::kWidth, RenderDevice::kHeight, flags);
  if (!window) {
    if (error) *error = std::string("cannot create the window: ") + SDL_GetError();
    // Undoes the start above, so a failed Create leaves the subsystems as they were.
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  auto host = std::unique_ptr<SdlHost>(new SdlHost(window, std::move(instance)));
  host->options_ = options;
  // fullscreen_ mirrors the option from here on; ToggleFullscreen flips it.
  host->fullscreen_ = options.fullscreen;
  // Without pads the game plays on with the mouse and keys; pads plugged in later announce
  // themselves as events.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    platform::LogProblem("meridian: no game controllers: %s\n", SDL_GetError());
  else if (options.virtual_pad)
    host->AttachVirtualPad();
  return host;
}

SdlHost::SdlHost(SDL_Window* window, std::unique_ptr<SingleInstance> instance)
    : window_(window), instance_(std::move(instance)) {
  // Text input stays on for the host's whole life, so SDL_TEXTINPUT events keep feeding WM_CHAR.
  SDL_StartTextInput();
}

SdlHost::~SdlHost() {
  // The playing pad is closed before SDL_Quit.
  ClosePad();
  // SDL_Quit below detaches the virtual pad.
  if (virtual_pad_) SDL_JoystickClose(virtual_pad_);
  SDL_StopTextInput();
  SDL_DestroyWindow(window_);
  // The window is the last of SDL the program uses; SDL_Quit also lets go of its D-Bus link.
  SDL_Quit();
}

std::vector<DisplayMode> SdlHost::AdapterModes() const {
  // Takes the base list and stamps every mode with the current display's refresh rate when SDL
  // reports one. Otherwise the base rates stand.
  auto modes = Host::AdapterModes();
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0 &&
      mode.refresh_rate > 0)
    for (auto& m : modes) m.RefreshRate = static_cast<uint32_t>(mode.refresh_rate);
  return modes;
}

std::unique_ptr<PresentTarget> SdlHost::CreatePresentTarget(int kind) {
  return Target::Make(this, kind);
}

void SdlHost::MapMouse(int wx, int wy, int& x, int& y) const {
  if (target_) {
    target_->ToPicture(wx, wy, x, y);
  } else {
    x = wx;
    y = wy;
  }
  // The clamp puts positions in the letterbox bars or outside the window on the picture's nearest
  // edge pixel.
  x = std::clamp(x, 0, RenderDevice::kWidth - 1);
  y = std::clamp(y, 0, RenderDevice::kHeight - 1);
}

void SdlHost::Translate(const SDL_Event& e) {
  int x = 0, y = 0;
  switch (e.type) {
    case SDL_QUIT:
      // A request, not an order: unsaved work is asked about before the window goes.
      PostMessage({WM_CLOSE, 0, 0});
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          PostMessage({WM_CLOSE, 0, 0});
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          minimised_ = true;
          // Minimising tells the device it is lost. minimised_ makes sure that only the first
          // restored, shown or maximised event after it reports the restore, and only once.
          if (device_) device_->NotifyLost();
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
          if (minimised_) {
            minimised_ = false;
            if (device_) device_->NotifyRestored();
          }
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          PostMessage({WM_PAINT, 0, 0});
          break;
        default:
          break;
      }
      break;
    case SDL_MOUSEMOTION:
      MapMouse(e.motion.x, e.motion.y, x, y);
      PostMessage({WM_MOUSEMOVE, 0, MakeLParam(x, y)});
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      MapMouse(e.button.x, e.button.y, x, y);
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      // The window class asks for no double-click messages: every press is a press.
      const MouseButton b = e.button.button == SDL_BUTTON_LEFT     ? MouseButton::kLeft
                            : e.button.button == SDL_BUTTON_RIGHT  ? MouseButton::kRight
                            : e.button.button == SDL_BUTTON_MIDDLE ? MouseButton::kMiddle
                                                                   : MouseButton::kNone;
      // Other buttons, such as side buttons, are dropped.
      if (b != MouseButton::kNone) PostMouseButton(b, down, x, y);
      break;
    }
    case SDL_MOUSEWHEEL: {
      int wx = 0, wy = 0;
      // The wheel's position is read from the current mouse state and mapped the same way as a
      // click.
      SDL_GetMouseState(&wx, &wy);
      MapMouse(wx, wy, x, y);
      const int delta = e.wheel.y * 120;
      // One notch is 120. The signed delta's low 16 bits go in the high word of wParam. For
      // example, one notch down (y = -1) gives -120, which is 0xFF88, so wParam is 0xFF880000.
      PostMessage({WM_MOUSEWHEEL, static_cast<uint32_t>(delta & 0xFFFF) << 16, MakeLParam(x, y)});
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool down = e.type == SDL_KEYDOWN;
      // Alt+Enter is used by the window and never reaches the game. Auto-repeats are ignored, so
      // holding the keys flips the mode only once.
      if (down && e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)) {
        if (!e.key.repeat) ToggleFullscreen();
        break;
      }
      // The screenshot keys belong to the window, not the game; the next picture shown is saved.
      if (e.key.keysym.sym == SDLK_F12 || e.key.keysym.sym == SDLK_PRINTSCREEN) {
        if (down && !e.key.repeat) shot_wanted_ = true;
        break;
      }
      if (e.key.repeat) {
        // The buffered keyboard reports changes, not repeats; text input still repeats.
      } else if (const uint8_t code = DirectInputCode(e.key.keysym.scancode)) {
        keys_.Push(code, down);
        if (down) PostMessage({WM_KEYDOWN, code, 0});
      }
      // These are posted on repeats too, so holding Backspace keeps deleting.
      if (down) {
        // The control characters a Windows text box sees as WM_CHAR.
        switch (e.key.keysym.sym) {
          case SDLK_BACKSPACE:
            PostMessage({WM_CHAR, 8, 0});
            break;
          case SDLK_TAB:
            PostMessage({WM_CHAR, 9, 0});
            break;
          case SDLK_RETURN:
          case SDLK_KP_ENTER:
            PostMessage({WM_CHAR, 13, 0});
            break;
          case SDLK_ESCAPE:
            PostMessage({WM_CHAR, 27, 0});
            break;
          default:
            break;
        }
      }
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // Only the first pad plays. Pads added while one is open are ignored.
      if (!pad_device_) OpenPad(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      // Only the playing pad's removal matters. The scan below stops at the first pad that opens.
      if (e.cdevice.which == pad_instance_) {
        ClosePad();
        // Another pad still plugged in takes over.
        for (int i = 0; i < SDL_NumJoysticks() && !pad_device_; ++i)
          if (SDL_IsGameController(i)) OpenPad(i);
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      // Events from other pads, and button numbers at or beyond the pad's count, are ignored.
      if (e.cbutton.which == pad_instance_ && e.cbutton.button < kPadButtonCount)
        pad_.Button(static_cast<PadButton>(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.which == pad_instance_ && e.caxis.axis < kPadAxisCount)
        pad_.Axis(static_cast<PadAxis>(e.caxis.axis), e.caxis.value);
      break;
    case SDL_TEXTINPUT:
      // Typed text arrives as UTF-8; a code page 950 window delivers Big5 bytes, one WM_CHAR
      // each, and so do we.
      for (const char c : Utf8ToBig5(e.text.text))
        PostMessage({WM_CHAR, static_cast<uint32_t>(static_cast<unsigned char>(c)), 0});
      break;
    default:
      break;
  }
}

void SdlHost::OpenPad(int device_index) {
  if (!SDL_IsGameController(device_index)) return;
  SDL_GameController* pad = SDL_GameControllerOpen(device_index);
  if (!pad) {
    platform::LogProblem("meridian: cannot open the game controller: %s\n", SDL_GetError());
    return;
  }
  pad_device_ = pad;
  // Events name the joystick's instance ID, not the device index, so that ID is kept for matching.
  pad_instance_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
  const char* name = SDL_GameControllerName(pad);
  platform::LogProblem("meridian: game controller \"%s\" plays\n", name ? name : "?");
}

void SdlHost::ClosePad() {
  if (!pad_device_) return;
  SDL_GameControllerClose(pad_device_);
  pad_device_ = nullptr;
  pad_instance_ = -1;
  pad_.Release();
}

void SdlHost::AttachVirtualPad() {
  // The axis and button counts are SDL's own maxima, which match the pad enums checked at the top,
  // so every PadButton and PadAxis index exists on this pad.
  const int index = SDL_JoystickAttachVirtual(
      SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
  if (index >= 0) virtual_pad_ = SDL_JoystickOpen(index);
  if (!virtual_pad_)
    platform::LogProblem("meridian: no virtual game controller: %s\n", SDL_GetError());
}

void SdlHost::PadButtonInput(PadButton b, bool down) {
  // Without a virtual pad the base Host takes the input. With one, the value goes to SDL and comes
  // back through Translate as controller events.
  if (!virtual_pad_) return Host::PadButtonInput(b, down);
  SDL_JoystickSetVirtualButton(virtual_pad_, static_cast<int>(b), down ? 1 : 0);
}

void SdlHost::PadAxisInput(PadAxis a, int value) {
  if (!virtual_pad_) return Host::PadAxisInput(a, value);
  SDL_JoystickSetVirtualAxis(virtual_pad_, static_cast<int>(a), static_cast<Sint16>(value));
}

void SdlHost::TakeScreenshot(const uint32_t* pixels, int width, int height, int pitch) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r is the POSIX thread-safe form, filling local instead of a shared buffer.
  localtime_r(&now, &local);
  std::string error;
  if (auto path =
          WriteScreenshot(options_.screenshot_dir, pixels, width, height, pitch, local, &error)) {
    platform::LogProblem("meridian: screenshot saved as \"%s\"\n", path->c_str());
    ShowNotice("screenshot saved: " + path->filename().string());
  } else {
    platform::LogProblem("meridian: screenshot not saved: %s\n", error.c_str());
    ShowNotice("screenshot not saved (see the terminal)");
  }
}

void SdlHost::ShowNotice(const std::string& text) {
  SDL_SetWindowTitle(window_, (options_.title + " - " + text).c_str());
  // The notice lasts four seconds. Pump puts the plain title back after that.
  notice_until_ = std::chrono::steady_clock::now() + std::chrono::seconds(4);
}

void SdlHost::Pump() {
  // A zero time point means no notice is showing.
  if (notice_until_ != std::chrono::steady_clock::time_point{} &&
      std::chrono::steady_clock::now() >= notice_until_) {
    notice_until_ = {};
    SDL_SetWindowTitle(window_, options_.title.c_str());
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) Translate(e);
  // An activation request from another instance brings this window forward.
  if (instance_ && instance_->PollActivate()) Activate();
}

bool SdlHost::PeekMessage(Msg& out) {
  // Pumps only when the queue is empty, so messages already queued come out first.
  if (queue_.Empty()) Pump();
  return queue_.Take(out);
}

// Order of a turn: a queued message first, then one idle callback, then a wait of at most 4 ms for
// an SDL event. false means there was nothing to hand out this turn.
bool SdlHost::WaitTurn(Msg& out) {
  if (queue_.Take(out)) return true;
  if (idle_) {
    idle_();
    if (queue_.Take(out)) return true;
  }
  SDL_Event e;
  // Wake every few milliseconds: the media player shows frames and other instances post.
  if (SDL_WaitEventTimeout(&e, 4)) Translate(e);
  Pump();
  return false;
}

void SdlHost::SetCursorPos(int x, int y) {
  int wx = x, wy = y;
  // Picture coordinates are turned into window coordinates through the letterbox. Without a Target
  // they are used as they are.
  if (target_) target_->ToWindow(x, y, wx, wy);
  SDL_WarpMouseInWindow(window_, wx, wy);
}

void SdlHost::ShowSystemCursor(bool show) {
  SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void SdlHost::Activate() {
  // A minimised window is restored before it is raised.
  if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(window_);
  SDL_RaiseWindow(window_);
}

void SdlHost::MessageBox(const std::string& text, const std::string& caption) {
  // The message is also written to the log, so it can be read even when no dialog appears.
  platform::LogProblem("%s: %s\n", caption.c_str(), text.c_str());
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), window_);
}

std::unique_ptr<AudioOut> SdlHost::OpenAudio(Mixer* mixer) {
  auto out = OpenSdlAudio(mixer);
  // Falls back to null audio when SDL audio cannot open, so the game runs without sound.
  return out ? std::move(out) : OpenNullAudio(mixer);
}

void SdlHost::ToggleFullscreen() {
  fullscreen_ = !fullscreen_;
  SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  // Leaving full screen resizes the window back to the picture's size.
  if (!fullscreen_) SDL_SetWindowSize(window_, RenderDevice::kWidth, RenderDevice::kHeight);
  if (options_.on_fullscreen) options_.on_fullscreen(fullscreen_);
}

}  // namespace platform
