#include "app/Replay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "anim/HumanAnm.h"
#include "app/GameState.h"
#include "app/Shell.h"
#include "map/Map.h"
#include "platform/Clock.h"
#include "platform/Host.h"
#include "platform/Json.h"
#include "platform/KeyCodes.h"
#include "platform/Log.h"
#include "platform/Messages.h"
#include "platform/Trace.h"
#include "script/Script.h"
#include "ui/TalkWindow.h"

using namespace platform;  // the window messages

namespace {

struct StepShape {
  const char* name;
  size_t min_args, max_args;
};
// chapter takes its name's words; the rest have fixed shapes.
constexpr StepShape kOps[] = {
    {"chapter", 1, 64}, {"click", 2, 2},    {"rclick", 2, 2}, {"move", 2, 2},  {"key", 1, 1},
    {"wait", 1, 1},     {"until", 3, 4},    {"expect", 3, 3}, {"event", 1, 2}, {"talkto", 1, 2},
    {"next", 0, 0},     {"talkdone", 0, 1}, {"option", 1, 1}, {"walk", 2, 3},  {"attack", 1, 2},
};

bool ParseInt(const std::string& s, int* out) {
  if (s.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  if (*end != 0 || v < -1000000 || v > 1000000) return false;
  *out = static_cast<int>(v);
  return true;
}

int KeyCode(std::string_view name) {
#define MERIDIAN_KEY_NAME(n, code, sdl) \
  if (name == #n) return code;
  MERIDIAN_KEY_CODES(MERIDIAN_KEY_NAME)
#undef MERIDIAN_KEY_NAME
  return -1;
}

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
  uint32_t frame = UINT32_MAX;
  platform::JsonValue root;
  const platform::JsonValue& At(uint32_t f) {
    if (f != frame) {
      frame = f;
      std::string error;
      auto v = platform::ParseJson(GameStateJson(), &error);
      root = v ? std::move(*v) : platform::JsonValue{};
      if (!v)
        platform::LogProblem("replay: the state dump cannot be read back: %s\n", error.c_str());
    }
    return root;
  }
} g_state;

void PostMouse(platform::Host& host, uint32_t message, int x, int y) {
  const uint32_t pos = platform::MakeLParam(x, y);
  uint32_t buttons = 0;
  if (message == WM_LBUTTONDOWN) buttons = 0x0001;
  if (message == WM_RBUTTONDOWN) buttons = 0x0002;
  host.PostMessage({WM_MOUSEMOVE, 0, pos});
  if (message != WM_MOUSEMOVE) host.PostMessage({message, buttons, pos});
}

// The middle of a figure's body on screen, kept off the main panel.
bool FigurePoint(const HumanAnm& a, int* x, int* y) {
  const TObj& b = a.Body;
  if (b.Width <= 0 || b.High <= 0) return false;
  *x = static_cast<int>(b.ScreenX + b.Width / 2);
  *y = static_cast<int>(b.ScreenY + b.High * 0.6f);
  return *x >= 8 && *x < 792 && *y >= 8 && *y < 470;
}

}  // namespace

std::optional<Replay> Replay::Parse(std::string_view text, std::string_view name,
                                    std::string* error) {
  Replay r;
  r.name_ = std::string(name);
  int line_no = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    const size_t eol = text.find('\n', pos);
    std::string_view line =
        text.substr(pos, eol == std::string_view::npos ? std::string_view::npos : eol - pos);
    pos = eol == std::string_view::npos ? text.size() + 1 : eol + 1;
    ++line_no;
    if (const size_t hash = line.find('#'); hash != std::string_view::npos)
      line = line.substr(0, hash);
    Step s;
    s.line = line_no;
    size_t p = 0;
    while (p < line.size()) {
      while (p < line.size() && (line[p] == ' ' || line[p] == '\t' || line[p] == '\r')) ++p;
      const size_t start = p;
      while (p < line.size() && line[p] != ' ' && line[p] != '\t' && line[p] != '\r') ++p;
      if (p > start) {
        if (s.op.empty())
          s.op = std::string(line.substr(start, p - start));
        else
          s.args.emplace_back(line.substr(start, p - start));
      }
    }
    if (s.op.empty()) continue;
    auto bad = [&](const std::string& why) {
      if (error) *error = std::string(name) + ":" + std::to_string(line_no) + ": " + why;
      return std::nullopt;
    };
    const StepShape* shape = nullptr;
    for (const StepShape& o : kOps)
      if (s.op == o.name) shape = &o;
    if (!shape) return bad("\"" + s.op + "\" is no replay step");
    if (s.args.size() < shape->min_args || s.args.size() > shape->max_args)
      return bad("\"" + s.op + "\" takes " + std::to_string(shape->min_args) +
                 (shape->max_args != shape->min_args ? " or more" : "") + " arguments");
    if (s.op == "until" || s.op == "expect") {
      static const char* kCompare[] = {"==", "!=", "<", "<=", ">", ">="};
      if (std::none_of(std::begin(kCompare), std::end(kCompare),
                       [&](const char* c) { return s.args[1] == c; }))
        return bad("\"" + s.args[1] + "\" is no comparison (== != < <= > >=)");
    } else if (s.op == "key") {
      if (KeyCode(s.args[0]) < 0) return bad("\"" + s.args[0] + "\" is no key name");
    } else if (s.op != "chapter" && s.op != "event") {
      for (const std::string& a : s.args) {
        int v = 0;
        if (!ParseInt(a, &v)) return bad("\"" + a + "\" is not a whole number");
      }
    } else if (s.op == "event" && s.args.size() == 2) {
      int v = 0;
      if (!ParseInt(s.args[1], &v)) return bad("\"" + s.args[1] + "\" is not a whole number");
    }
    r.steps_.push_back(std::move(s));
  }
  return r;
}

void Replay::Seen(const char* event, const std::string&) {
  // A bound keeps a runaway event from growing the list for ever; replays consume as they go.
  if (events_.size() < 1'000'000) events_.emplace_back(event);
}

uint32_t Replay::Within(const Step& s, size_t arg, uint32_t default_s) const {
  int v = 0;
  if (arg < s.args.size() && ParseInt(s.args[arg], &v) && v > 0)
    return static_cast<uint32_t>(v) * 1000;
  return default_s * 1000;
}

void Replay::Fail(const Step& s, const std::string& why) {
  failed_ = true;
  std::string line = s.op;
  for (const std::string& a : s.args) line += " " + a;
  failure_ = name_ + ":" + std::to_string(s.line) +
             (chapter_.empty() ? "" : " (" + chapter_ + ")") + ": \"" + line + "\" " + why;
}

void Replay::Finish(platform::Host& host) {
  if (quit_posted_) return;
  quit_posted_ = true;
  if (failed_) platform::LogProblem("replay: %s\n", failure_.c_str());
  if (TraceOpen())
    TraceEvent("replay", std::string(", \"result\": \"") + (failed_ ? "failed" : "done") + "\"");
  host.PostQuitMessage(failed_ ? 3 : 0);
}

void Replay::Frame(platform::Host& host, uint32_t frame) {
  if (done_ || failed_) return Finish(host);
  while (next_ < steps_.size()) {
    const Step& s = steps_[next_];
    if (!started_) {
      started_ = true;
      step_start_ms_ = GetTickCount();
      step_frame_ = frame;
      phase_ = 0;
      last_click_ms_ = 0;
      step_events_ = events_.size();
      step_map_ = TMapPtr ? TMapPtr->MapName() : std::string();
    }
    if (!RunStep(host, s, frame)) {
      if (failed_) return Finish(host);
      return;  // the step goes on next frame
    }
    ++next_;
    started_ = false;
    // A step that posted input ends this frame's turn, so the game sees it before the next.
    if (s.op != "chapter" && s.op != "expect" && s.op != "until" && s.op != "event") return;
  }
  done_ = true;
  Finish(host);
}

bool Replay::RunStep(platform::Host& host, const Step& s, uint32_t frame) {
  const uint32_t now = GetTickCount();
  const uint32_t spent = now - step_start_ms_;
  auto arg = [&](size_t i) {
    int v = 0;
    ParseInt(s.args[i], &v);
    return v;
  };
  TMAP* map = TMapPtr;
  const int f = static_cast<int>(frame - step_frame_);
  // Clicks take two frames: press, then release.
  auto click = [&](uint32_t down, uint32_t up, int x, int y) {
    if (f == 0) PostMouse(host, down, x, y);
    if (f == 1) PostMouse(host, up, x, y);
    return f >= 1;
  };

  if (s.op == "chapter") {
    chapter_.clear();
    for (const std::string& a : s.args) chapter_ += (chapter_.empty() ? "" : " ") + a;
    if (TraceOpen()) TraceEvent("chapter", ", \"name\": " + JsonString(chapter_));
    return true;
  }
  if (s.op == "click") return click(WM_LBUTTONDOWN, WM_LBUTTONUP, arg(0), arg(1));
  if (s.op == "rclick") return click(WM_RBUTTONDOWN, WM_RBUTTONUP, arg(0), arg(1));
  if (s.op == "move") {
    PostMouse(host, WM_MOUSEMOVE, arg(0), arg(1));
    return true;
  }
  if (s.op == "key") {
    const int code = KeyCode(s.args[0]);
    if (f == 0) {
      host.Keys().Push(static_cast<uint8_t>(code), true);
      host.PostMessage({WM_KEYDOWN, static_cast<uint32_t>(code), 0});
    }
    if (f == 1) host.Keys().Push(static_cast<uint8_t>(code), false);
    return f >= 1;
  }
  if (s.op == "wait") return f >= arg(0);
  if (s.op == "until" || s.op == "expect") {
    const platform::JsonValue* v = platform::JsonPath(g_state.At(frame), s.args[0]);
    if (Compare(v, s.args[1], s.args[2])) return true;
    if (s.op == "expect" || spent > Within(s, 3, 120)) {
      Fail(s, std::string(s.op == "expect" ? "is false" : "was not met in time") + ": " +
                  s.args[0] + " is " + (v ? v->Text() : "missing"));
    }
    return false;
  }
  if (s.op == "event") {
    for (size_t i = event_cursor_; i < events_.size(); ++i)
      if (events_[i] == s.args[0]) {
        event_cursor_ = i + 1;
        return true;
      }
    if (spent > Within(s, 1, 120)) Fail(s, "did not happen in time");
    return false;
  }
  if (s.op == "next") {
    if (!map || ScriptState != SCRIPT_TALK) {
      if (spent > 30000) Fail(s, "found no talk waiting");
      return false;
    }
    if (phase_ == 0) step_frame_ = frame, phase_ = 1;
    return click(WM_LBUTTONDOWN, WM_LBUTTONUP, 400, 300);
  }
  if (s.op == "talkdone") {
    // Done when no script runs for a few frames in a row; a choice is left to "option".
    if (!map) return false;
    if (ScriptState == SCRIPT_IDLE && map->Talk.Mode == TALK_CLOSED) {
      if (++phase_ >= 10) return true;
    } else {
      phase_ = 0;
    }
    if (ScriptState == SCRIPT_TALK && map->Talk.TextMode == TEXT_CHOICE) {
      Fail(s, "stopped at a choice: take it with \"option\"");
      return false;
    }
    if (ScriptState == SCRIPT_TALK && now - last_click_ms_ >= 400) {
      last_click_ms_ = now;
      PostMouse(host, WM_LBUTTONDOWN, 400, 300);
      PostMouse(host, WM_LBUTTONUP, 400, 300);
    }
    if (spent > Within(s, 0, 300)) Fail(s, "the talk did not end in time");
    return false;
  }
  if (s.op == "option") {
    int x = 0, y = 0;
    if (phase_ == 2) {
      PostMouse(host, WM_LBUTTONUP, aim_x_, aim_y_);
      phase_ = 0;  // the choice event says whether it was taken; if not, aim again
      return false;
    }
    if (std::find(events_.begin() + static_cast<long>(step_events_), events_.end(), "choice") !=
        events_.end())
      return true;
    if (!map || !map->Talk.OptionPoint(arg(0), &x, &y)) {
      // Entries shown before the choice are clicked on, as a player reads up to it.
      if (map && ScriptState == SCRIPT_TALK && map->Talk.TextMode != TEXT_CHOICE &&
          now - last_click_ms_ >= 400) {
        last_click_ms_ = now;
        PostMouse(host, WM_LBUTTONDOWN, 400, 300);
        PostMouse(host, WM_LBUTTONUP, 400, 300);
      }
      if (spent > 60000) Fail(s, "found no choice with that option");
      return false;
    }
    // Hover first: the window marks the option under the mouse when it draws, once grown.
    if (map->Talk.Opening) return false;
    if (phase_ == 0) {
      PostMouse(host, WM_MOUSEMOVE, x, y);
      phase_ = 1;
      step_frame_ = frame;
      return false;
    }
    if (f < 2) return false;
    aim_x_ = x, aim_y_ = y;
    PostMouse(host, WM_LBUTTONDOWN, x, y);
    phase_ = 2;
    return false;
  }
  if (s.op == "talkto" || s.op == "attack") {
    const bool talk = s.op == "talkto";
    if (!map) return false;
    const HumanAnm* a = map->FindActor(arg(0));
    const bool met = talk ? map->Talk.Mode != TALK_CLOSED && ScriptState == SCRIPT_TALK
                          : !a || a->DataPtr->HP <= 0;
    // A press always gets its release, even when the press itself did the job.
    if (phase_ == 2) {
      PostMouse(host, WM_LBUTTONUP, aim_x_, aim_y_);
      phase_ = 0;
      return met;
    }
    if (met) return true;
    if (spent > Within(s, 1, talk ? 60 : 120)) {
      Fail(s, talk ? "opened no talk in time" : "did not kill it in time");
      return false;
    }
    if (!a || ScriptState != SCRIPT_IDLE) return false;
    int x = 0, y = 0;
    if (phase_ == 1) {
      // The figure under the mouse is found when the world is drawn, so the press comes a
      // frame after the mouse arrived, and only while it is still over the figure.
      if (FigurePoint(*a, &x, &y) && map->HoverNpc == a->ID) {
        PostMouse(host, WM_LBUTTONDOWN, aim_x_, aim_y_);
        phase_ = 2;
      } else {
        phase_ = 0;
      }
      return false;
    }
    if (now - last_click_ms_ < (talk ? 1000u : 200u)) return false;
    last_click_ms_ = now;
    if (FigurePoint(*a, &x, &y)) {
      aim_x_ = x, aim_y_ = y;
      PostMouse(host, WM_MOUSEMOVE, x, y);
      phase_ = 1;
    } else if (map->SubState == SUB_FREE) {
      // Off screen: walk towards the figure until it comes into view.
      aim_x_ = std::clamp(static_cast<int>(a->PosX) - map->CameraX, 16, 784);
      aim_y_ = std::clamp(static_cast<int>(a->PosY) - map->CameraY, 16, 456);
      PostMouse(host, WM_LBUTTONDOWN, aim_x_, aim_y_);
      phase_ = 2;
    }
    return false;
  }
  if (s.op == "walk") {
    if (!map || !ViewMan) return false;
    const float dx = ViewMan->PosX - static_cast<float>(arg(0));
    const float dy = ViewMan->PosY - static_cast<float>(arg(1));
    if (dx * dx + dy * dy <= 24.f * 24.f && map->SubState != SUB_WALK) return true;
    // A door on the way ends the walk: the map it leads to is the next step's business.
    if (phase_ != 1 && step_map_ != map->MapName()) return true;
    if (spent > Within(s, 2, 120)) {
      Fail(s, "did not reach the point in time: the hero is at " +
                  std::to_string(static_cast<int>(ViewMan->PosX)) + "," +
                  std::to_string(static_cast<int>(ViewMan->PosY)));
      return false;
    }
    if (phase_ == 1) {
      PostMouse(host, WM_LBUTTONUP, aim_x_, aim_y_);
      phase_ = 0;
      return false;
    }
    // A click that met a person on the way starts a talk: read it through and walk on.
    if (ScriptState == SCRIPT_TALK && map->Talk.TextMode != TEXT_CHOICE &&
        now - last_click_ms_ >= 400) {
      last_click_ms_ = now;
      PostMouse(host, WM_LBUTTONDOWN, 400, 300);
      PostMouse(host, WM_LBUTTONUP, 400, 300);
      return false;
    }
    // A point beyond the screen is aimed at from the edge in its direction; clicks repeat while
    // the hero stands, so a long way is walked in legs. A hero that has not moved for a second
    // (a person in the way) is sent round by a point beside the line, as a player would.
    const bool moved = std::abs(ViewMan->PosX - last_x_) + std::abs(ViewMan->PosY - last_y_) > 2;
    if (moved || (phase_ == 0 && last_click_ms_ == 0)) {
      last_x_ = ViewMan->PosX, last_y_ = ViewMan->PosY;
      still_since_ms_ = now;
    }
    const bool stuck = now - still_since_ms_ > 1000;
    if (ScriptState == SCRIPT_IDLE && (map->SubState == SUB_FREE || stuck) &&
        now - last_click_ms_ >= 300) {
      int tx = arg(0), ty = arg(1);
      if (stuck) {
        ++detours_;
        const int side = (detours_ & 1) ? 1 : -1;
        tx = static_cast<int>(ViewMan->PosX) + side * 96;
        ty = static_cast<int>(ViewMan->PosY) + ((detours_ >> 1) & 1 ? 96 : -96);
        still_since_ms_ = now;
      }
      aim_x_ = std::clamp(tx - map->CameraX, 16, 784);
      aim_y_ = std::clamp(ty - map->CameraY, 16, 456);
      last_click_ms_ = now;
      PostMouse(host, WM_LBUTTONDOWN, aim_x_, aim_y_);
      phase_ = 1;
    }
    return false;
  }
  Fail(s, "is no step");
  return false;
}
