#pragma once
// The game's window on SDL2: full screen by default (the picture letterboxed and scaled),
// a window on request, Alt+Enter between the two. Mouse positions are mapped back to the
// 800 x 600 picture; keys reach the buffered keyboard as DirectInput codes; minimising loses
// the render device and restoring lets it be reset.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/Host.h"
#include "platform/Scaling.h"
#include "platform/SingleInstance.h"

struct SDL_Window;
struct _SDL_GameController;
typedef struct _SDL_GameController SDL_GameController;
struct _SDL_Joystick;
typedef struct _SDL_Joystick SDL_Joystick;
union SDL_Event;

namespace platform {

class SdlHost final : public Host {
 public:
  struct Options {
    bool fullscreen = true;
    std::string title = "Meridian";
    ScaleMode scale = ScaleMode::kFit;
    // Frames a second at most; 0 follows the display (vsync where the driver has it).
    int fps = 0;
    // Where F12 and Print Screen put screenshots.
    std::filesystem::path screenshot_dir;
    // Told when the player switches between window and full screen.
    std::function<void(bool fullscreen)> on_fullscreen;
    // A virtual game controller is attached, and a replay's pad lines move it: the pad's
    // events then come the whole way through SDL, as a real pad's do.
    bool virtual_pad = false;
  };
  // Null (with the reason in `error`) when SDL's video cannot start or no window can be made.
  static std::unique_ptr<SdlHost> Create(const Options& options,
                                         std::unique_ptr<SingleInstance> instance,
                                         std::string* error);
  ~SdlHost() override;

  bool PeekMessage(Msg& out) override;
  bool WaitTurn(Msg& out) override;
  std::unique_ptr<PresentTarget> CreatePresentTarget(int kind) override;
  std::vector<DisplayMode> AdapterModes() const override;
  void SetCursorPos(int x, int y) override;
  void ShowSystemCursor(bool show) override;
  bool HasWindow() const override { return true; }
  void Activate() override;
  void MessageBox(const std::string& text, const std::string& caption) override;

  std::unique_ptr<AudioOut> OpenAudio(Mixer* mixer) override;
  void PadButtonInput(PadButton b, bool down) override;
  void PadAxisInput(PadAxis a, int value) override;
  void ToggleFullscreen();
  bool Fullscreen() const { return fullscreen_; }

 private:
  SdlHost(SDL_Window* window, std::unique_ptr<SingleInstance> instance);
  void Pump();
  void Translate(const SDL_Event& e);
  void MapMouse(int wx, int wy, int& x, int& y) const;
  // Game controllers come and go while the game runs; the first one plays.
  void OpenPad(int device_index);
  void ClosePad();
  void AttachVirtualPad();

  // A screenshot of the picture being shown; the notice goes in the title bar for a while.
  void TakeScreenshot(const uint32_t* pixels, int width, int height, int pitch);
  void ShowNotice(const std::string& text);

  SDL_Window* window_;
  std::unique_ptr<SingleInstance> instance_;
  Options options_;
  bool fullscreen_ = true;
  bool shot_wanted_ = false;
  std::chrono::steady_clock::time_point notice_until_{};
  bool minimised_ = false;
  SDL_GameController* pad_device_ = nullptr;
  int32_t pad_instance_ = -1;
  SDL_Joystick* virtual_pad_ = nullptr;
  class Target;
  Target* target_ = nullptr;  // owned by the device
  friend class Target;
};

// SDL scancode to DirectInput key code; 0 for keys the game has no code for.
uint8_t DirectInputCode(int sdl_scancode);

}  // namespace platform
