// The plain steps: a milestone's name, input as given, and waiting on time, the state or the
// trace.
#include <cstdlib>

#include "app/GameState.h"
#include "app/ReplaySteps.h"
#include "platform/Host.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Messages.h"
#include "platform/PadCodes.h"
#include "platform/Trace.h"

using namespace platform;  // the window messages

namespace replay {
namespace {

// The wanted value counts as a number only when strtod reads all of it, and only for number, array
// or object values; then the value's text is read as a number too, so "3" equals a value whose
// text is "3.0". Otherwise == and != compare text, and the ordering operators are always false.
bool Compare(const platform::JsonValue* v, const std::string& op, const std::string& want) {
  if (!v) return false;
  const std::string have = v->Text();
  char* end = nullptr;
  const double w = std::strtod(want.c_str(), &end);
  const bool numeric = *end == 0 && !want.empty() &&
                       (v->kind == platform::JsonValue::Kind::kNumber ||
                        v->kind == platform::JsonValue::Kind::kArray ||
                        v->kind == platform::JsonValue::Kind::kObject);
  const double h = numeric ? std::strtod(have.c_str(), nullptr) : 0;
  if (op == "==") return numeric ? h == w : have == want;
  if (op == "!=") return numeric ? h != w : have != want;
  if (!numeric) return false;
  if (op == "<") return h < w;
  if (op == "<=") return h <= w;
  if (op == ">") return h > w;
  if (op == ">=") return h >= w;
  return false;
}

// The state now, parsed; rebuilt at most once a frame.
struct StateCache {
  // UINT32_MAX before any frame, so the first lookup always parses.
  uint32_t frame = UINT32_MAX;
  platform::JsonValue root;
  const platform::JsonValue& At(const ShellModes& shell, uint32_t f) {
    // Each frame's state is parsed once, however many steps look at it.
    if (f != frame) {
      frame = f;
      std::string error;
      auto v = platform::ParseJson(GameStateJson(shell), &error);
      // A dump that cannot be parsed leaves an empty root, so every path finds nothing.
      root = v ? std::move(*v) : platform::JsonValue{};
      if (!v)
        platform::LogProblem("replay: the state dump cannot be read back: %s\n", error.c_str());
    }
    return root;
  }
} g_state;

// PATH OP VALUE over the state dump; a step that has waited long enough (or an "expect", which
// looks once) fails saying what the value is.
bool StateHolds(Turn& t, bool once, uint32_t within_ms) {
  const Replay::Step& s = t.step;
  const platform::JsonValue* v = platform::JsonPath(g_state.At(t.shell, t.frame), s.args[0]);
  if (Compare(v, s.args[1], s.args[2])) return true;
  // An "until" fails only once its time has passed; an "expect" (once) fails on its first false
  // look.
  if (once || t.spent > within_ms)
    t.Fail(std::string(once ? "is false" : "was not met in time") + ": " + s.args[0] + " is " +
           (v ? v->Text() : "missing"));
  return false;
}

}  // namespace

bool Chapter(Turn& t) {
  t.chapter.clear();
  // The arguments joined with single spaces: "the", "old", "mill" gives "the old mill".
  for (const std::string& a : t.step.args) t.chapter += (t.chapter.empty() ? "" : " ") + a;
  if (TraceOpen()) TraceEvent("chapter", ", \"name\": " + JsonString(t.chapter));
  return true;
}

bool Click(Turn& t) {
  return t.Click(WM_LBUTTONDOWN, WM_LBUTTONUP, t.PointArg(0));
}

bool RightClick(Turn& t) {
  return t.Click(WM_RBUTTONDOWN, WM_RBUTTONUP, t.PointArg(0));
}

bool Move(Turn& t) {
  // A move needs no release, so the step is met on its first frame.
  PostMouse(t.host, WM_MOUSEMOVE, t.PointArg(0));
  return true;
}

bool Key(Turn& t) {
  const auto code = static_cast<uint8_t>(KeyCode(t.step.args[0]));
  // The key goes down on the phase's first frame and up on the second; the step is met on the
  // second.
  if (t.frames == 0) KeyDown(t.host, code);
  if (t.frames == 1) KeyUp(t.host, code);
  return t.frames >= 1;
}

bool PadPress(Turn& t) {
  const platform::PadButton b = *platform::PadButtonByName(t.step.args[0]);
  // With down or up given, only that one input is sent, and the step is met at once.
  if (t.step.args.size() > 1) {
    t.host.PadButtonInput(b, t.step.args[1] == "down");
    return true;
  }
  if (t.frames == 0) t.host.PadButtonInput(b, true);
  if (t.frames == 1) t.host.PadButtonInput(b, false);
  return t.frames >= 1;
}

bool PadTilt(Turn& t) {
  t.host.PadAxisInput(*platform::PadAxisByName(t.step.args[0]), t.Arg(1));
  return true;
}

bool Wait(Turn& t) {
  // The wait counts frames from the phase's start, so "wait 0" is met at once.
  return t.frames >= t.Arg(0);
}

bool Until(Turn& t) {
  // The optional fourth argument gives the seconds allowed; 120 when it is absent.
  return StateHolds(t, false, t.Within(3, 120));
}

bool Expect(Turn& t) {
  return StateHolds(t, true, 0);
}

bool Event(Turn& t) {
  // TakeEvent uses up the event, so two "event" steps with one name need two such events.
  if (t.TakeEvent(t.step.args[0])) return true;
  if (t.spent > t.Within(1, 120)) t.Fail("did not happen in time");
  return false;
}

}  // namespace replay
