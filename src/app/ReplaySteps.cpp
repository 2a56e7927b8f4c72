// The turn a step plays on one frame, and the input every kind of step posts.
#include "app/ReplaySteps.h"

#include <algorithm>
#include <cstdlib>

#include "app/Shell.h"
#include "map/Map.h"
#include "platform/Clock.h"
#include "platform/Host.h"
#include "platform/KeyCodes.h"
#include "platform/Messages.h"
#include "script/Script.h"
#include "ui/TalkWindow.h"

using namespace platform;  // the window messages

namespace replay {

// spent is the ms since the step began, and frames counts frames since step_frame_: a step begun
// on frame 100 sees frames 2 on frame 102. The rest of the progress is taken from the replay.
Turn::Turn(Replay& r, ShellModes& sh, platform::Host& h, const Replay::Step& s, uint32_t f)
    : shell(sh),
      game(sh.Game()),
      host(h),
      step(s),
      frame(f),
      now(GetTickCount()),
      spent(now - r.step_start_ms_),
      frames(static_cast<int>(f - r.step_frame_)),
      map(sh.Map()),
      phase(r.phase_),
      last_click_ms(r.last_click_ms_),
      aim(r.aim_),
      chapter(r.chapter_),
      last_x(r.last_x_),
      last_y(r.last_y_),
      still_since_ms(r.still_since_ms_),
      detours(r.detours_),
      target_serial(r.target_serial_),
      count_before(r.count_before_),
      heal_type(r.heal_type_),
      heal_pct(r.heal_pct_),
      step_map(r.step_map_),
      goal(r.goal_),
      has_goal(r.has_goal_),
      stage(r.stage_),
      origin(r.origin_),
      replay_(r) {}

// Gives 0 when the argument does not parse; Parse has already checked the numeric arguments of the
// kinds that take numbers.
int Turn::Arg(size_t i) const {
  int v = 0;
  ParseInt(step.args[i], &v);
  return v;
}

Point Turn::PointArg(size_t i) const {
  return {Arg(i), Arg(i + 1)};
}

// A timeout in ms from an argument in seconds: "talkto 5 30" read at i = 1 gives 30000. A missing
// or non-positive value gives default_s * 1000.
uint32_t Turn::Within(size_t i, uint32_t default_s) const {
  int v = 0;
  if (i < step.args.size() && ParseInt(step.args[i], &v) && v > 0)
    return static_cast<uint32_t>(v) * 1000;
  return default_s * 1000;
}

bool Turn::Fail(const std::string& why) {
  replay_.Fail(step, why);
  return false;
}

// Restarts the frame count, so a Click in the new phase starts at frames 0; returns false so the
// step carries on.
bool Turn::To(int next) {
  phase = next;
  replay_.step_frame_ = frame;
  return false;
}

// Presses on the phase's first frame and releases on the next, reporting done from the second
// frame on.
bool Turn::Click(uint32_t down, uint32_t up, Point at) {
  if (frames == 0) PostMouse(host, down, at);
  if (frames == 1) PostMouse(host, up, at);
  return frames >= 1;
}

void Turn::Release() {
  PostMouse(host, WM_LBUTTONUP, aim);
  phase = 0;
}

// Clicks the screen centre to move the talk on, only while a talk runs without a choice and at
// most every 400 ms.
bool Turn::ReadOn() {
  if (!map || map->Script.State != SCRIPT_TALK || map->Talk.TextMode == TEXT_CHOICE ||
      now - last_click_ms < 400)
    return false;
  last_click_ms = now;
  PostMouse(host, WM_LBUTTONDOWN, {400, 300});
  PostMouse(host, WM_LBUTTONUP, {400, 300});
  return true;
}

bool Turn::EventSince(std::string_view name) const {
  const auto& events = replay_.events_;
  // Only events since the step began count.
  return std::find(events.begin() + static_cast<long>(replay_.step_events_), events.end(), name) !=
         events.end();
}

bool Turn::ItemEventSince(const char* how) const {
  // Matches the "how" field inside an item event's fields text.
  const std::string want = std::string("\"how\": \"") + how + "\"";
  for (size_t i = replay_.step_events_; i < replay_.fields_.size(); ++i)
    if (replay_.events_[i] == "item" && replay_.fields_[i].find(want) != std::string::npos)
      return true;
  return false;
}

// Consumes events from a shared cursor, so each event satisfies one wait, in the order the events
// came.
bool Turn::TakeEvent(const std::string& name) {
  for (size_t i = replay_.event_cursor_; i < replay_.events_.size(); ++i)
    if (replay_.events_[i] == name) {
      replay_.event_cursor_ = i + 1;
      return true;
    }
  return false;
}

bool ParseInt(const std::string& s, int* out) {
  if (s.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  // The whole string must be a number, and the range keeps the cast to int exact.
  if (*end != 0 || v < -1000000 || v > 1000000) return false;
  *out = static_cast<int>(v);
  return true;
}

int KeyCode(std::string_view name) {
// Expands the key table into one name comparison per key; -1 for a name it does not hold.
#define MERIDIAN_KEY_NAME(n, code, sdl, dom) \
  if (name == #n) return code;
  MERIDIAN_KEY_CODES(MERIDIAN_KEY_NAME)
#undef MERIDIAN_KEY_NAME
  return -1;
}

// Always moves the pointer to the point first, then sends the button message with flag 1 for a
// left press, 2 for a right press, and 0 otherwise.
void PostMouse(platform::Host& host, uint32_t message, Point at) {
  const uint32_t pos = platform::MakeLParam(at.x, at.y);
  uint32_t buttons = 0;
  if (message == WM_LBUTTONDOWN) buttons = 0x0001;
  if (message == WM_RBUTTONDOWN) buttons = 0x0002;
  host.PostMessage({WM_MOUSEMOVE, 0, pos});
  if (message != WM_MOUSEMOVE) host.PostMessage({message, buttons, pos});
}

// Sets the key's held state and posts WM_KEYDOWN; KeyUp only clears the held state and posts no
// message.
void KeyDown(platform::Host& host, uint8_t code) {
  host.Keys().Push(code, true);
  host.PostMessage({WM_KEYDOWN, code, 0});
}

void KeyUp(platform::Host& host, uint8_t code) {
  host.Keys().Push(code, false);
}

}  // namespace replay
