#pragma once
// The game's window in a browser page (emscripten): the picture goes to a canvas the page scales
// to its window, the canvas's mouse and the page's keys become window messages, and the mixer
// plays through Web Audio. A page never blocks: a wait for a message takes one turn per
// animation frame, and the browser calls the game's frame step.
#include <memory>
#include <string>

#include "platform/Host.h"

namespace platform {

class WebHost final : public Host {
 public:
  // `canvas` is the CSS selector of the canvas element the picture is drawn on. A scripted run
  // (the page's --headless: a manual clock, replayed input) still shows its frames, but hears
  // nothing from the page and waits as the headless host does, so that it plays as natively.
  explicit WebHost(bool scripted, std::string canvas = "#canvas");
  ~WebHost() override;

  bool PeekMessage(Msg& out) override;
  bool WaitTurn(Msg& out) override;
  std::unique_ptr<PresentTarget> CreatePresentTarget(int kind) override;
  void SetCursorPos(int x, int y) override;
  void ShowSystemCursor(bool show) override;
  bool HasWindow() const override { return true; }
  void MessageBox(const std::string& text, const std::string& caption) override;
  std::unique_ptr<AudioOut> OpenAudio(Mixer* mixer) override;

  // Canvas pixel (CSS pixels from its top-left corner) to picture pixel.
  void MapMouse(double cx, double cy, int& x, int& y) const;
  void Post(const Msg& m) { PostMessage(m); }

 private:
  bool scripted_;
  std::string canvas_;
  class Target;
};

// A DOM KeyboardEvent.code ("KeyA", "ArrowUp") to the game's DirectInput code; 0 for keys the
// game has no code for.
uint8_t DirectInputCodeForDom(const char* dom_code);

}  // namespace platform
