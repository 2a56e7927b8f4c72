#include "platform/WebHost.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/Big5.h"
#include "platform/Log.h"
#include "platform/RenderDevice.h"

// The Web Audio node asks for sound from the page's own thread; the mixer fills it.
extern "C" EMSCRIPTEN_KEEPALIVE void meridian_mix(platform::Mixer* mixer, int16_t* out,
                                                  int frames) {
  mixer->Mix(out, frames);
}

namespace platform {
namespace {
constexpr uint32_t MK_LBUTTON = 0x0001;
constexpr uint32_t MK_RBUTTON = 0x0002;
// Frames the audio node asks for at a time: about 21 ms at 48 kHz, the smallest size every
// browser plays without gaps from a node on the page's thread.
constexpr int kAudioFrames = 1024;
constexpr int kWheelStep = 120;

// The keys whose browser meaning (scrolling, focus moves, the back page) would fight the game.
bool KeepFromBrowser(uint8_t code, const EmscriptenKeyboardEvent& e) {
  if (e.ctrlKey || e.metaKey) return false;  // the browser's own shortcuts stay
  return code != 0;
}

// The control characters a Windows text box sees as WM_CHAR.
int ControlChar(const char* dom_code) {
  if (std::strcmp(dom_code, "Backspace") == 0) return 8;
  if (std::strcmp(dom_code, "Tab") == 0) return 9;
  if (std::strcmp(dom_code, "Enter") == 0 || std::strcmp(dom_code, "NumpadEnter") == 0) return 13;
  if (std::strcmp(dom_code, "Escape") == 0) return 27;
  return 0;
}

// One UTF-8 character, not a key name ("a", "é", "中" but not "Shift").
bool IsOneCharacter(const char* key) {
  const auto* k = reinterpret_cast<const unsigned char*>(key);
  if (!k[0] || k[0] < 0x20) return false;
  const size_t len = k[0] < 0x80 ? 1 : k[0] < 0xE0 ? 2 : k[0] < 0xF0 ? 3 : 4;
  return std::strlen(key) == len;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
  auto* host = static_cast<WebHost*>(user);
  const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
  const uint8_t code = DirectInputCodeForDom(e->code);
  // The buffered keyboard reports changes, not repeats; text input still repeats.
  if (code && !e->repeat) {
    host->Keys().Push(code, down);
    if (down) host->Post({WM_KEYDOWN, code, 0});
  }
  if (down) {
    if (const int c = ControlChar(e->code)) {
      host->Post({WM_CHAR, static_cast<uint32_t>(c), 0});
    } else if (!e->ctrlKey && !e->metaKey && IsOneCharacter(e->key)) {
      // Typed text arrives as UTF-8; a code page 950 window delivers Big5 bytes, one WM_CHAR each.
      for (const char byte : Utf8ToBig5(e->key))
        host->Post({WM_CHAR, static_cast<uint32_t>(static_cast<unsigned char>(byte)), 0});
    }
  }
  return KeepFromBrowser(code, *e);
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
  auto* host = static_cast<WebHost*>(user);
  int x = 0, y = 0;
  host->MapMouse(e->targetX, e->targetY, x, y);
  const uint32_t pos = MakeLParam(x, y);
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
      host->Post({WM_MOUSEMOVE, 0, pos});
      return true;
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
    case EMSCRIPTEN_EVENT_MOUSEUP: {
      const bool down = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
      if (e->button == 0)
        host->Post({down ? WM_LBUTTONDOWN : WM_LBUTTONUP, down ? MK_LBUTTON : 0u, pos});
      else if (e->button == 2)
        host->Post({down ? WM_RBUTTONDOWN : WM_RBUTTONUP, down ? MK_RBUTTON : 0u, pos});
      return true;
    }
    default:
      return false;
  }
}

EM_BOOL OnWheel(int, const EmscriptenWheelEvent* e, void* user) {
  auto* host = static_cast<WebHost*>(user);
  if (e->deltaY == 0) return false;
  int x = 0, y = 0;
  host->MapMouse(e->mouse.targetX, e->mouse.targetY, x, y);
  // Away from the reader is a positive turn, as on Windows; the browser counts the other way.
  const int delta = e->deltaY < 0 ? kWheelStep : -kWheelStep;
  host->Post({WM_MOUSEWHEEL, static_cast<uint32_t>(delta & 0xFFFF) << 16, MakeLParam(x, y)});
  return true;
}

class WebAudio final : public AudioOut {
 public:
  void Advance(uint32_t) override {}
  bool Audible() const override { return true; }
  ~WebAudio() override {
    EM_ASM({
      if (Module.meridianAudioNode) Module.meridianAudioNode.disconnect();
      Module.meridianAudioNode = null;
    });
  }
};

}  // namespace

class WebHost::Target final : public PresentTarget {
 public:
  explicit Target(const std::string& canvas) : canvas_(canvas) {}
  bool Show(const uint32_t* pixels, int width, int height, int pitch) override {
    // The canvas wants bytes in R, G, B, A order; our pixels are A, R, G, B words, stored
    // little-endian as B, G, R, A. The picture is opaque whatever its alpha says.
    rgba_.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
      const uint32_t* row = pixels + static_cast<size_t>(y) * pitch;
      uint32_t* out = rgba_.data() + static_cast<size_t>(y) * width;
      for (int x = 0; x < width; ++x) {
        const uint32_t p = row[x];
        out[x] = 0xFF000000u | (p & 0x0000FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
      }
    }
    return EM_ASM_INT(
               {
                 var canvas = document.querySelector(UTF8ToString($3));
                 if (!canvas) return 0;
                 if (!Module.meridianContext || Module.meridianContext.canvas != canvas) {
                   Module.meridianContext = canvas.getContext('2d');
                   Module.meridianImage = null;
                 }
                 var ctx = Module.meridianContext;
                 if (!Module.meridianImage || Module.meridianImage.width != $1 ||
                     Module.meridianImage.height != $2)
                   Module.meridianImage = ctx.createImageData($1, $2);
                 Module.meridianImage.data.set(HEAPU8.subarray($0, $0 + $1 * $2 * 4));
                 ctx.putImageData(Module.meridianImage, 0, 0);
                 return 1;
               },
               rgba_.data(), width, height, canvas_.c_str()) != 0;
  }

 private:
  std::string canvas_;
  std::vector<uint32_t> rgba_;
};

WebHost::WebHost(bool scripted, std::string canvas)
    : scripted_(scripted), canvas_(std::move(canvas)) {
  if (scripted_) return;
  const char* c = canvas_.c_str();
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, OnKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, OnKey);
  emscripten_set_mousemove_callback(c, this, true, OnMouse);
  emscripten_set_mousedown_callback(c, this, true, OnMouse);
  emscripten_set_mouseup_callback(c, this, true, OnMouse);
  emscripten_set_wheel_callback(c, this, true, OnWheel);
}

WebHost::~WebHost() {
  if (scripted_) return;
  const char* c = canvas_.c_str();
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
  emscripten_set_mousemove_callback(c, nullptr, true, nullptr);
  emscripten_set_mousedown_callback(c, nullptr, true, nullptr);
  emscripten_set_mouseup_callback(c, nullptr, true, nullptr);
  emscripten_set_wheel_callback(c, nullptr, true, nullptr);
}

void WebHost::MapMouse(double cx, double cy, int& x, int& y) const {
  // The page sizes the canvas element to the picture's place in the window (aspect kept), so the
  // element's size is the letterbox.
  double w = 0, h = 0;
  emscripten_get_element_css_size(canvas_.c_str(), &w, &h);
  x = w > 0 ? static_cast<int>(std::floor(cx * RenderDevice::kWidth / w)) : static_cast<int>(cx);
  y = h > 0 ? static_cast<int>(std::floor(cy * RenderDevice::kHeight / h)) : static_cast<int>(cy);
  x = std::clamp(x, 0, RenderDevice::kWidth - 1);
  y = std::clamp(y, 0, RenderDevice::kHeight - 1);
}

bool WebHost::PeekMessage(Msg& out) {
  // The browser delivered the page's events between frames; they are queued already.
  return queue_.Take(out);
}

bool WebHost::WaitTurn(Msg& out) {
  if (queue_.Take(out)) return true;
  if (scripted_) {
    // As the headless host: the clock moves only with frames, so a wait lets one go by.
    WaitOneFrame();
    return false;
  }
  if (idle_) {
    idle_();
    if (queue_.Take(out)) return true;
  }
  return false;
}

std::unique_ptr<PresentTarget> WebHost::CreatePresentTarget(int) {
  return std::make_unique<Target>(canvas_);
}

void WebHost::SetCursorPos(int x, int y) {
  // A page cannot move the pointer. The game hears of the position it asked for, as Windows
  // would tell it; the next real move takes over.
  PostMessage({WM_MOUSEMOVE, 0, MakeLParam(x, y)});
}

void WebHost::ShowSystemCursor(bool show) {
  EM_ASM(
      {
        var canvas = document.querySelector(UTF8ToString($0));
        if (canvas) canvas.style.cursor = $1 ? 'default' : 'none';
      },
      canvas_.c_str(), show ? 1 : 0);
}

void WebHost::MessageBox(const std::string& text, const std::string& caption) {
  platform::LogProblem("%s: %s\n", caption.c_str(), text.c_str());
  // Not alert(): it would stop the page's frames; the page shows it beside the game.
  EM_ASM(
      {
        if (Module.showMessage) Module.showMessage(UTF8ToString($0), UTF8ToString($1));
      },
      caption.c_str(), text.c_str());
}

std::unique_ptr<AudioOut> WebHost::OpenAudio(Mixer* mixer) {
  // A scripted run's sound keeps the manual clock's time, as headless.
  if (scripted_) return OpenNullAudio(mixer);
  const int rate = EM_ASM_INT(
      {
        var AC = window.AudioContext || window.webkitAudioContext;
        if (!AC) return 0;
        var ctx = Module.meridianAudioContext || (Module.meridianAudioContext = new AC());
        var frames = $1;
        var buffer = Module._malloc(frames * 4);
        var node = ctx.createScriptProcessor(frames, 0, 2);
        node.onaudioprocess = function(e) {
          Module._meridian_mix($0, buffer, frames);
          var left = e.outputBuffer.getChannelData(0);
          var right = e.outputBuffer.getChannelData(1);
          var s = buffer >> 1;
          for (var i = 0; i < frames; ++i) {
            left[i] = HEAP16[s + 2 * i] / 32768;
            right[i] = HEAP16[s + 2 * i + 1] / 32768;
          }
        };
        node.connect(ctx.destination);
        Module.meridianAudioNode = node;
        return ctx.sampleRate;
      },
      mixer, kAudioFrames);
  if (rate <= 0) {
    platform::LogProblem("meridian: no Web Audio in this browser: the game plays silently\n");
    return OpenNullAudio(mixer);
  }
  // No sound is asked for before this returns: the node's requests wait for the page's thread.
  mixer->SetRate(rate);
  return std::make_unique<WebAudio>();
}

}  // namespace platform
