#include "app/Replay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "anim/AStar.h"
#include "anim/Behaviour.h"
#include "anim/HumanAnm.h"
#include "app/GameState.h"
#include "app/Shell.h"
#include "data/BoxState.h"
#include "data/CharPoints.h"
#include "data/PackBag.h"
#include "data/Tables.h"
#include "map/GroundItems.h"
#include "map/Map.h"
#include "platform/Clock.h"
#include "platform/Host.h"
#include "platform/Json.h"
#include "platform/KeyCodes.h"
#include "platform/Log.h"
#include "platform/Messages.h"
#include "platform/Trace.h"
#include "script/Script.h"
#include "ui/ItemPanel.h"
#include "ui/MainPanel.h"
#include "ui/Panel.h"
#include "ui/ShopPanel.h"
#include "ui/TalkWindow.h"
#include "ui/Title.h"
#include "ui/TitleMenu.h"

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
    {"pick", 1, 2},     {"open", 1, 2},     {"use", 1, 1},    {"quick", 2, 2}, {"heal", 2, 2},
    {"skill", 2, 2},    {"buy", 1, 2},      {"sell", 1, 1},   {"close", 0, 0}, {"save", 0, 0},
    {"continue", 0, 0}, {"portal", 0, 0},   {"revive", 0, 1}, {"learn", 1, 2},
};
// The steps RunPossessionStep plays.
constexpr const char* kPossessionOps[] = {"pick",     "open",   "use",    "quick", "heal",
                                          "skill",    "buy",    "sell",   "close", "save",
                                          "continue", "portal", "revive", "learn"};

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
  return *x >= 8 && *x < 792 && *y >= 8 && *y < 470 && HitMainPanel(*x, *y) == ZONE_NONE;
}

// The screen point a click aims at to walk towards a map point: the point itself when it is in
// view, else the farthest point on the line from the hero that is in view, off the main panel
// (whose side pieces reach far up the screen) and on open floor.
void AimToward(const TMAP& map, int map_x, int map_y, int* x, int* y) {
  const float hx = ViewMan ? ViewMan->PosX - map.CameraX : 400.f;
  const float hy = ViewMan ? ViewMan->PosY - map.CameraY : 240.f;
  const float tx = static_cast<float>(map_x - map.CameraX);
  const float ty = static_cast<float>(map_y - map.CameraY);
  for (int step = 20; step >= 1; --step) {
    const float t = step / 20.f;
    const int px = static_cast<int>(hx + (tx - hx) * t), py = static_cast<int>(hy + (ty - hy) * t);
    // A wall cell as the goal would leave the hero standing: the walk finds no path to it.
    const bool open_floor =
        PathFinder.Walkable((px + map.CameraX) / kCellSize, (py + map.CameraY) / kCellSize);
    if (px >= 16 && px <= 784 && py >= 16 && py <= 456 && HitMainPanel(px, py) == ZONE_NONE &&
        open_floor) {
      *x = px, *y = py;
      return;
    }
  }
  *x = std::clamp(static_cast<int>(tx), 16, 784);
  *y = std::clamp(static_cast<int>(ty), 16, 400);
}

// A monster fighting the hero at close quarters, the nearest; null for none. A player hit on
// the way (or while going for another) answers the one at hand first.
const HumanAnm* Assailant(const TMAP& map) {
  if (!ViewMan) return nullptr;
  const HumanAnm* best = nullptr;
  float best_d = 110.f * 110.f;
  for (const auto& a : map.Content.Actors) {
    if (a.get() == ViewMan || !a->DataPtr || !a->DataPtr->IsMonster || a->DataPtr->HP <= 0)
      continue;
    if (a->FreeType != BEHAVE_MELEE && a->FreeType != BEHAVE_AFTER_MELEE &&
        a->FreeType != BEHAVE_CHASE)
      continue;
    const float dx = a->PosX - ViewMan->PosX, dy = a->PosY - ViewMan->PosY;
    if (dx * dx + dy * dy < best_d) best_d = dx * dx + dy * dy, best = a.get();
  }
  return best;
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
    // "0: step" and "1: step" are one hero's own (its skills differ from the other's).
    if ((s.op == "0:" || s.op == "1:") && !s.args.empty()) {
      s.hero = s.op[0] - '0';
      s.op = s.args.front();
      s.args.erase(s.args.begin());
    }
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
    } else if (s.op == "key" || s.op == "skill") {
      if (KeyCode(s.args[0]) < 0) return bad("\"" + s.args[0] + "\" is no key name");
      if (s.op == "skill" && (KeyCode(s.args[0]) < DIK_F1 || KeyCode(s.args[0]) > DIK_F8))
        return bad("\"" + s.args[0] + "\" is no skill key (F1-F8)");
      int v = 0;
      if (s.op == "skill" && !ParseInt(s.args[1], &v))
        return bad("\"" + s.args[1] + "\" is not a whole number");
    } else if (s.op == "learn" && KeyCode(s.args[0]) >= DIK_F1 && KeyCode(s.args[0]) <= DIK_F8) {
      int v = 0;
      if (s.args.size() > 1 && !ParseInt(s.args[1], &v))
        return bad("\"" + s.args[1] + "\" is not a whole number");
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

void Replay::Seen(const char* event, const std::string& fields) {
  // A bound keeps a runaway event from growing the list for ever; replays consume as they go.
  if (events_.size() >= 1'000'000) return;
  events_.emplace_back(event);
  // Only item events are read back by their fields; the rest keep their names alone.
  fields_.push_back(events_.back() == "item" ? fields : std::string());
}

bool Replay::ItemEventSince(const char* how) const {
  const std::string want = std::string("\"how\": \"") + how + "\"";
  for (size_t i = step_events_; i < fields_.size(); ++i)
    if (events_[i] == "item" && fields_[i].find(want) != std::string::npos) return true;
  return false;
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
  Heal(host);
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
    // A hero fallen where no step expected it ends the run there, before a click on the death
    // screen picks for the player; so does a step that waits on past any sense.
    if (s.op != "revive" && TMapPtr && TMapPtr->SubState >= SUB_DEAD &&
        TMapPtr->SubState <= SUB_DEAD_LAST) {
      Fail(s, "found the hero dead");
      return Finish(host);
    }
    if (GetTickCount() - step_start_ms_ > 900000) {
      Fail(s, "did not end in fifteen minutes of game time");
      return Finish(host);
    }
    if (s.hero >= 0 && s.hero != HeroIndex) {
      ++next_;
      started_ = false;
      continue;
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
    // Done when no script runs for a few frames in a row, or when the talk ended the map (the
    // ending); a choice is left to "option".
    if (!map) return GameMode != MODE_MAP;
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
    // A kill that tells something (a counter met) is read through, and the fight goes on.
    if (!talk && ScriptState == SCRIPT_TALK && map->Talk.TextMode != TEXT_CHOICE &&
        now - last_click_ms_ >= 400) {
      last_click_ms_ = now;
      PostMouse(host, WM_LBUTTONDOWN, 400, 300);
      PostMouse(host, WM_LBUTTONUP, 400, 300);
      return false;
    }
    if (!a || ScriptState != SCRIPT_IDLE) return false;
    const HumanAnm* foe = talk ? nullptr : Assailant(*map);
    Strike(host, *map, foe ? *foe : *a, talk ? 1000u : 200u, 0);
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
    if (phase_ == 1 || phase_ == 12) {
      PostMouse(host, WM_LBUTTONUP, aim_x_, aim_y_);
      phase_ = 0;
      return false;
    }
    if (ScriptState == SCRIPT_IDLE && (phase_ == 11 || Assailant(*map))) {
      if (const HumanAnm* foe = Assailant(*map)) {
        Strike(host, *map, *foe, 200u, 10);
        still_since_ms_ = now;
        return false;
      }
      phase_ = 0;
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
      AimToward(*map, tx, ty, &aim_x_, &aim_y_);
      last_click_ms_ = now;
      PostMouse(host, WM_LBUTTONDOWN, aim_x_, aim_y_);
      phase_ = 1;
    }
    return false;
  }
  if (std::find_if(std::begin(kPossessionOps), std::end(kPossessionOps),
                   [&](const char* o) { return s.op == o; }) != std::end(kPossessionOps))
    return RunPossessionStep(host, s, frame);
  Fail(s, "is no step");
  return false;
}

void Replay::Strike(platform::Host& host, const TMAP& map, const HumanAnm& a, uint32_t every,
                    int base) {
  const uint32_t now = GetTickCount();
  int x = 0, y = 0;
  if (phase_ == base + 1) {
    // The figure under the mouse is found when the world is drawn, so the press comes a frame
    // after the mouse arrived, and only while it is still over the figure.
    if (FigurePoint(a, &x, &y) && map.HoverNpc == a.ID) {
      PostMouse(host, WM_LBUTTONDOWN, aim_x_, aim_y_);
      phase_ = base + 2;
    } else {
      phase_ = base;
    }
    return;
  }
  if (now - last_click_ms_ < every) return;
  last_click_ms_ = now;
  if (FigurePoint(a, &x, &y)) {
    aim_x_ = x, aim_y_ = y;
    PostMouse(host, WM_MOUSEMOVE, x, y);
    phase_ = base + 1;
  } else if (map.SubState == SUB_FREE) {
    // Off screen: walk towards the figure until it comes into view. A hero held up on the way
    // (a person, a corner) is sent round by a point beside it, as a player would.
    int tx = static_cast<int>(a.PosX), ty = static_cast<int>(a.PosY);
    if (ViewMan) {
      if (std::abs(ViewMan->PosX - last_x_) + std::abs(ViewMan->PosY - last_y_) > 2) {
        last_x_ = ViewMan->PosX, last_y_ = ViewMan->PosY;
        still_since_ms_ = now;
      } else if (now - still_since_ms_ > 1500) {
        ++detours_;
        tx = static_cast<int>(ViewMan->PosX) + ((detours_ & 1) ? 96 : -96);
        ty = static_cast<int>(ViewMan->PosY) + (((detours_ >> 1) & 1) ? 96 : -96);
        still_since_ms_ = now;
      }
    }
    AimToward(map, tx, ty, &aim_x_, &aim_y_);
    PostMouse(host, WM_LBUTTONDOWN, aim_x_, aim_y_);
    phase_ = base + 2;
  }
}

namespace {

// The engine reads this type code as the town portal scroll.
constexpr int kPortalScroll = 2010;

void KeyDown(platform::Host& host, uint8_t code) {
  host.Keys().Push(code, true);
  host.PostMessage({WM_KEYDOWN, code, 0});
}
void KeyUp(platform::Host& host, uint8_t code) {
  host.Keys().Push(code, false);
}

int TypeOf(int32_t item) {
  const ItemRec* rec = item >= 0 ? ItemAt(item) : nullptr;
  return rec ? rec->TypeCode : 0;
}

// The bag cell holding an item of that type (its top-left), -1 for none.
int BagCellOf(int type) {
  for (int i = 0; i < kBagCells; ++i)
    if (Bag.Cells[i] >= 0 && TypeOf(Bag.Cells[i]) == type) return i;
  return -1;
}
int BagCount(int type) {
  int n = 0;
  for (int i = 0; i < kBagCells; ++i)
    if (Bag.Cells[i] >= 0 && TypeOf(Bag.Cells[i]) == type) ++n;
  return n;
}

// The middle of a bag cell in the item panel (or the shop's lower half) scrolled to `offset`;
// false when the cell is not in view.
bool CellPoint(int cell, int offset, int* x, int* y) {
  const int v = cell - offset;
  if (v < 0 || v >= kVisibleCells) return false;
  *x = 260 + 56 * (v / kBagRows);
  *y = 300 + 56 * (v % kBagRows);
  return ItemControlAt(*x, *y, offset) == ITEM_CELL + v;
}

const ItemPanel* OpenItems(const TMAP& map) {
  return map.Panels.Open ? map.Panels.Open->Items.get() : nullptr;
}

// A point of the shop's control, found by its own hit test.
bool ShopPoint(const ShopPanel& shop, int control, int* x, int* y) {
  for (int py = 20; py < 300; py += 4)
    for (int px = 180; px < 700; px += 4)
      if (shop.ControlAt(px, py) == control) {
        *x = px + 6, *y = py + 6;
        return shop.ControlAt(*x, *y) == control;
      }
  return false;
}

}  // namespace

void Replay::Heal(platform::Host& host) {
  if (heal_key_up_ >= 0) {
    KeyUp(host, static_cast<uint8_t>(heal_key_up_));
    heal_key_up_ = -1;
    return;
  }
  TMAP* map = TMapPtr;
  if (heal_type_ <= 0 || !map || !ViewMan || ScriptState != SCRIPT_IDLE || map->Panels.Open) return;
  const CombatStats& hero = *ViewMan->DataPtr;
  const uint32_t now = GetTickCount();
  if (hero.HP <= 0 || hero.HP * 100 >= heal_pct_ * hero.MaxHP || now - last_heal_ms_ < 400) return;
  for (int slot = 0; slot < 4; ++slot)
    if (Bag.QuickSlots[slot].Content >= 0 && TypeOf(Bag.QuickSlots[slot].Content) == heal_type_ &&
        BagCellOf(heal_type_) >= 0) {
      // A slot not yet chosen is chosen by its first press and used by the next.
      last_heal_ms_ = now;
      heal_key_up_ = DIK_1 + slot;
      KeyDown(host, static_cast<uint8_t>(heal_key_up_));
      return;
    }
}

bool Replay::RunPossessionStep(platform::Host& host, const Step& s, uint32_t frame) {
  const uint32_t now = GetTickCount();
  const uint32_t spent = now - step_start_ms_;
  auto arg = [&](size_t i) {
    int v = 0;
    ParseInt(s.args[i], &v);
    return v;
  };
  const int f = static_cast<int>(frame - step_frame_);
  // The next phase starts on the next frame, so the game sees each input before the next.
  auto to = [&](int phase) {
    phase_ = phase;
    step_frame_ = frame;
    return false;
  };
  TMAP* map = TMapPtr;

  if (s.op == "heal") {
    heal_type_ = arg(0);
    heal_pct_ = arg(1);
    return true;
  }

  if (s.op == "continue") {
    TTitle* title = TitlePtr;
    if (spent > 30000) {
      Fail(s, title ? "did not start the game from the title" : "found no title");
      return false;
    }
    if (phase_ >= 1 && map && map->MapName()[0] != 0 && map->Floor.Loaded()) return true;
    if (!title) return false;
    const title::TitleMenu& m = title->Menu;
    if (m.Dialog == title::kNoSaveNotice) {
      Fail(s, "was told there is no save to continue");
      return false;
    }
    const int hero = std::clamp(HeroIndex, 0, 1);
    const title::Box& pick = title::kHeroBox[hero];
    const title::Box& confirm = title::kConfirmBox[hero];
    switch (phase_) {
      case 0:
        if (m.Screen != title::kMainMenu || m.Slide != title::kStill || f < 10) return false;
        PostMouse(host, WM_LBUTTONDOWN, title::MainButtonX(title::kContinue) + 90,
                  title::kMainButtonY + 16);
        return to(1);
      case 1:
        PostMouse(host, WM_LBUTTONUP, title::MainButtonX(title::kContinue) + 90,
                  title::kMainButtonY + 16);
        return to(2);
      case 2:
        if (m.Screen != title::kContinueWindow || m.Slide != title::kStill) return false;
        PostMouse(host, WM_LBUTTONDOWN, (pick.left + pick.right) / 2, (pick.top + pick.bottom) / 2);
        return to(3);
      case 3:
        PostMouse(host, WM_LBUTTONUP, (pick.left + pick.right) / 2, (pick.top + pick.bottom) / 2);
        return to(4);
      case 4:
        if (f < 5) return false;
        PostMouse(host, WM_LBUTTONDOWN, (confirm.left + confirm.right) / 2,
                  (confirm.top + confirm.bottom) / 2);
        return to(5);
      case 5:
        PostMouse(host, WM_LBUTTONUP, (confirm.left + confirm.right) / 2,
                  (confirm.top + confirm.bottom) / 2);
        return to(6);
      default:
        return false;
    }
  }

  if (s.op == "save" && phase_ == 4 && TitlePtr) {
    if (std::find(events_.begin() + static_cast<long>(step_events_), events_.end(), "save") !=
        events_.end())
      return true;
    Fail(s, "reached the title without a save");
    return false;
  }
  if (!map) {
    if (s.op == "save" && spent > 30000) Fail(s, "did not reach the title");
    return false;
  }
  if (s.op == "save") {
    if (spent > 30000) {
      Fail(s, "did not reach the title");
      return false;
    }
    switch (phase_) {
      case 0:
        if (ScriptState != SCRIPT_IDLE || map->SubState != SUB_FREE) return false;
        if (map->Panels.OpenType() != PANEL_OPTION) KeyDown(host, DIK_T);
        return to(1);
      case 1:
        KeyUp(host, DIK_T);
        return to(2);
      case 2:
        if (map->Panels.OpenType() != PANEL_OPTION || f < 2) return false;
        PostMouse(host, WM_LBUTTONDOWN, 398, 553);
        return to(3);
      case 3:
        PostMouse(host, WM_LBUTTONUP, 398, 553);
        return to(4);
      default:
        return false;  // the map goes; the title is the next step's business
    }
  }

  // A talk that a pick or a box started is read through, as the walk does.
  auto read_on = [&]() {
    if (ScriptState == SCRIPT_TALK && map->Talk.TextMode != TEXT_CHOICE &&
        now - last_click_ms_ >= 400) {
      last_click_ms_ = now;
      PostMouse(host, WM_LBUTTONDOWN, 400, 300);
      PostMouse(host, WM_LBUTTONUP, 400, 300);
    }
  };

  if (s.op == "revive") {
    // The death menu slides in; its upper band brings the hero back in the last town.
    if (map->SubState == SUB_DEAD_LAST && phase_ == 0) {
      PostMouse(host, WM_LBUTTONDOWN, 400, 200);
      return to(1);
    }
    if (phase_ == 1) {
      PostMouse(host, WM_LBUTTONUP, 400, 200);
      return to(2);
    }
    if (phase_ == 2 && map->SubState == SUB_FREE && ViewMan && ViewMan->DataPtr->HP > 0)
      return true;
    if (spent > Within(s, 0, 120)) Fail(s, "found no death to come back from");
    return false;
  }

  if (s.op == "pick" || s.op == "open") {
    const bool box = s.op == "open";
    const int what = arg(0);
    if (phase_ == 2) {
      PostMouse(host, WM_LBUTTONUP, aim_x_, aim_y_);
      phase_ = 0;
      return false;
    }
    const GroundItem* item = nullptr;
    const HumanAnm* figure = nullptr;
    if (box) {
      for (const auto& b : map->Content.Boxes)
        if (b->ID == what) figure = b.get();
      if (what < 0 || what >= kBoxSlots || BoxCI[what] == -1 || !figure) {
        if (ScriptState == SCRIPT_IDLE && map->Talk.Mode == TALK_CLOSED) return true;
        read_on();
        return false;
      }
    } else {
      if (target_serial_ == 0) {
        float best = 1e12f;
        for (const GroundItem& g : map->Content.GroundItems) {
          const bool match = what >= 1001 ? TypeOf(g.Item) == what : g.Slot == what;
          const float dx = ViewMan ? ViewMan->PosX - g.X : 0,
                      dy = ViewMan ? ViewMan->PosY - g.Y : 0;
          if (match && dx * dx + dy * dy < best)
            best = dx * dx + dy * dy, target_serial_ = g.Serial;
        }
        if (target_serial_ == 0) {
          Fail(s, "found no such item on the ground");
          return false;
        }
      }
      for (const GroundItem& g : map->Content.GroundItems)
        if (g.Serial == target_serial_) item = &g;
      if (!item) {
        if (ScriptState == SCRIPT_IDLE && map->Talk.Mode == TALK_CLOSED) {
          target_serial_ = 0;
          return true;
        }
        read_on();
        return false;
      }
    }
    if (spent > Within(s, 1, 60)) {
      target_serial_ = 0;
      Fail(s, box ? "did not open it in time" : "did not pick it up in time");
      return false;
    }
    if (ScriptState != SCRIPT_IDLE) {
      read_on();
      return false;
    }
    int x = 0, y = 0;
    bool seen = false;
    if (box) {
      seen = FigurePoint(*figure, &x, &y);
    } else {
      x = item->X - map->CameraX + kGroundIconW / 2;
      y = item->Y - map->CameraY + kGroundIconH / 2;
      seen = x >= 8 && x < 792 && y >= 8 && y < 470;
    }
    if (phase_ == 1) {
      // Hovering is found when the world is drawn: the press comes a frame after the mouse.
      const bool hovered = box ? map->HoverBox >= 0 && map->Loot.HoverFigure == figure
                               : map->Loot.HoverItem == target_serial_;
      if (seen && hovered) {
        PostMouse(host, WM_LBUTTONDOWN, aim_x_, aim_y_);
        phase_ = 2;
      } else {
        phase_ = 0;
      }
      return false;
    }
    if (now - last_click_ms_ < 700) return false;
    last_click_ms_ = now;
    if (seen) {
      aim_x_ = x, aim_y_ = y;
      PostMouse(host, WM_MOUSEMOVE, x, y);
      phase_ = 1;
    } else if (map->SubState == SUB_FREE) {
      const float tx = box ? figure->PosX : static_cast<float>(item->X);
      const float ty = box ? figure->PosY : static_cast<float>(item->Y);
      AimToward(*map, static_cast<int>(tx), static_cast<int>(ty), &aim_x_, &aim_y_);
      PostMouse(host, WM_LBUTTONDOWN, aim_x_, aim_y_);
      phase_ = 2;
    }
    return false;
  }

  if (s.op == "close") {
    if (!map->Panels.Open) return true;
    if (spent > 10000) {
      Fail(s, "did not close the panel");
      return false;
    }
    const ItemPanel* items = OpenItems(*map);
    int x = 0, y = 0;
    if (phase_ == 0) {
      if (items && items->Shop && ShopPoint(*items->Shop, SHOP_CLOSE, &x, &y)) {
        aim_x_ = x, aim_y_ = y;
        PostMouse(host, WM_LBUTTONDOWN, x, y);
        return to(1);
      }
      KeyDown(host, DIK_ESCAPE);
      return to(2);
    }
    if (phase_ == 1) PostMouse(host, WM_LBUTTONUP, aim_x_, aim_y_);
    if (phase_ == 2) KeyUp(host, DIK_ESCAPE);
    if (phase_ < 3) return to(3);
    if (f > 10) phase_ = 0;
    return false;
  }

  if (s.op == "buy" || s.op == "sell") {
    const ItemPanel* items = OpenItems(*map);
    if (!items || !items->Shop) {
      if (spent > 10000) Fail(s, "found no shop open");
      return false;
    }
    const ShopPanel& shop = *items->Shop;
    const int type = arg(0);
    const int want = s.op == "buy" && s.args.size() > 1 ? arg(1) : 1;
    if (phase_ == 0) count_before_ = BagCount(type);
    const int have = BagCount(type) - count_before_;
    if (s.op == "buy" ? have >= want : have <= -1) return true;
    if (spent > 20000) {
      Fail(s, s.op == "buy" ? "bought too little (too little gold or room?)"
                            : "was not sold (does the shop take it?)");
      return false;
    }
    int x = 0, y = 0;
    if (s.op == "sell") {
      const int cell = BagCellOf(type);
      switch (phase_) {
        case 0:
        case 4:
          if (cell < 0 || !CellPoint(cell, items->Offset, &x, &y)) {
            Fail(s, "found no such item in view in the bag");
            return false;
          }
          aim_x_ = x, aim_y_ = y;
          PostMouse(host, WM_LBUTTONDOWN, x, y);
          return to(1);
        case 1:
          if (f < 20) return false;  // held long enough to lift it
          PostMouse(host, WM_MOUSEMOVE, 640, 100);
          return to(2);
        case 2:
          PostMouse(host, WM_LBUTTONUP, 640, 100);
          return to(3);
        default:
          if (f > 20) phase_ = 4;
          return false;
      }
    }
    int entry = -1;
    for (size_t i = 0; i < shop.Stock.size(); ++i)
      if (TypeOf(shop.Stock[i]) == type) entry = static_cast<int>(i);
    if (entry < 0) {
      Fail(s, "found no such item for sale");
      return false;
    }
    switch (phase_) {
      case 0:
      case 4:
        if (!ShopPoint(shop, SHOP_STOCK + entry, &x, &y)) return false;
        aim_x_ = x, aim_y_ = y;
        PostMouse(host, WM_LBUTTONDOWN, x, y);
        return to(1);
      case 1:
        PostMouse(host, WM_LBUTTONUP, aim_x_, aim_y_);
        return to(2);
      case 2:
        if (!ShopPoint(shop, SHOP_BUY, &x, &y)) return false;
        aim_x_ = x, aim_y_ = y;
        PostMouse(host, WM_LBUTTONDOWN, x, y);
        return to(3);
      case 3:
        PostMouse(host, WM_LBUTTONUP, aim_x_, aim_y_);
        return to(5);
      default:
        if (f > 3) phase_ = 4;  // the next one
        return false;
    }
  }

  if (s.op == "use" || s.op == "quick" || s.op == "portal") {
    const int type = s.op == "portal" ? kPortalScroll : arg(0);
    if (phase_ == 6) {
      // Done when the bag says so: used (or, for the portal, the map changed), or on the key.
      if (s.op == "use" && ItemEventSince("use")) return true;
      if (s.op == "portal" && step_map_ != map->MapName() && map->Floor.Loaded() &&
          ScriptState == SCRIPT_IDLE)
        return true;
      if (s.op == "quick") {
        const int32_t q = Bag.QuickSlots[arg(1) - 1].Content;
        if (q >= 0 && TypeOf(q) == type) return true;
      }
    }
    if (spent > Within(s, 9, s.op == "portal" ? 30 : 10)) {
      Fail(s, s.op == "portal" ? "did not lead to another map in time" : "was not done in time");
      return false;
    }
    if (s.op == "quick" && (arg(1) < 1 || arg(1) > 4)) {
      Fail(s, "names no quick key (1-4)");
      return false;
    }
    const ItemPanel* items = OpenItems(*map);
    int x = 0, y = 0;
    switch (phase_) {
      case 0:
        if (ScriptState != SCRIPT_IDLE || map->SubState != SUB_FREE) return false;
        if (BagCellOf(type) < 0) {
          Fail(s, "found no such item in the bag");
          return false;
        }
        if (map->Panels.OpenType() != PANEL_ITEM) KeyDown(host, DIK_E);
        return to(1);
      case 1:
        KeyUp(host, DIK_E);
        return to(2);
      case 2:
        if (!items || items->Shop || f < 2) return false;
        if (!CellPoint(BagCellOf(type), items->Offset, &x, &y)) {
          Fail(s, "found the item beyond the bag's first page");
          return false;
        }
        aim_x_ = x, aim_y_ = y;
        PostMouse(host, WM_MOUSEMOVE, x, y);
        return to(3);
      case 3:
        if (s.op == "quick") {
          KeyDown(host, static_cast<uint8_t>(DIK_1 + arg(1) - 1));
        } else {
          PostMouse(host, WM_RBUTTONDOWN, aim_x_, aim_y_);
        }
        return to(4);
      case 4:
        if (s.op == "quick")
          KeyUp(host, static_cast<uint8_t>(DIK_1 + arg(1) - 1));
        else
          PostMouse(host, WM_RBUTTONUP, aim_x_, aim_y_);
        return to(5);
      case 5:
        if (f < 2) return false;
        if (map->Panels.OpenType() == PANEL_ITEM) {
          KeyDown(host, DIK_E);
          KeyUp(host, DIK_E);
        }
        return to(6);
      default:
        return false;
    }
  }

  if (s.op == "learn") {
    // By id, or by the key it is bound to (F1 holds each hero's basic blow from the start).
    const int key = KeyCode(s.args[0]) - DIK_F1;
    const int record = key >= 0 && key < 8 ? Bag.SkillKeys[key].Content : FindSkill(arg(0));
    const int want = s.args.size() > 1 ? arg(1) : 1;
    if (record < 0) {
      Fail(s, "names no skill of the list");
      return false;
    }
    if (spent > 10000) {
      Fail(s, "did not raise the skill (not learned yet?)");
      return false;
    }
    const int x = SkillList[record].PanelX + 30, y = SkillList[record].PanelY + 30;
    switch (phase_) {
      case 0:
        if (ScriptState != SCRIPT_IDLE || map->SubState != SUB_FREE) return false;
        count_before_ = SkillList[record].SkillLevel;
        if (map->Panels.OpenType() != PANEL_SKILL) KeyDown(host, DIK_R);
        return to(1);
      case 1:
        KeyUp(host, DIK_R);
        return to(2);
      case 2:
        if (map->Panels.OpenType() != PANEL_SKILL || f < 2) return false;
        // Points run out (or the skill tops out) before the levels asked for: the rest wait for
        // the next "learn".
        if (SkillList[record].SkillLevel - count_before_ >= want || Bag.SkillPoints < 1 ||
            spent > 3000) {
          // The open panel takes its own key; Escape closes it.
          KeyDown(host, DIK_ESCAPE);
          return to(4);
        }
        PostMouse(host, WM_LBUTTONDOWN, x, y);
        return to(3);
      case 3:
        PostMouse(host, WM_LBUTTONUP, x, y);
        return to(2);
      case 4:
        KeyUp(host, DIK_ESCAPE);
        return to(5);
      default:
        return !map->Panels.Open;
    }
  }

  if (s.op == "skill") {
    const uint8_t key = static_cast<uint8_t>(KeyCode(s.args[0]));
    const int record = FindSkill(arg(1));
    if (record < 0) {
      Fail(s, "names no skill of the list");
      return false;
    }
    const int slot = key - DIK_F1;
    if (spent > 10000) {
      Fail(s, "did not bind the skill (not learned yet?)");
      return false;
    }
    switch (phase_) {
      case 0:
        if (ScriptState != SCRIPT_IDLE || map->SubState != SUB_FREE) return false;
        if (map->Panels.OpenType() != PANEL_SKILL) KeyDown(host, DIK_R);
        return to(1);
      case 1:
        KeyUp(host, DIK_R);
        return to(2);
      case 2:
        if (map->Panels.OpenType() != PANEL_SKILL || f < 2) return false;
        aim_x_ = SkillList[record].PanelX + 30, aim_y_ = SkillList[record].PanelY + 30;
        PostMouse(host, WM_MOUSEMOVE, aim_x_, aim_y_);
        return to(3);
      case 3:
        KeyDown(host, key);
        return to(4);
      case 4:
        KeyUp(host, key);
        return to(5);
      case 5:
        if (Bag.SkillKeys[slot].Content != record) return f > 30 ? to(2) : false;
        KeyDown(host, DIK_ESCAPE);
        return to(6);
      case 6:
        KeyUp(host, DIK_ESCAPE);
        return to(7);
      case 7:
        if (map->Panels.Open || f < 2) return false;
        KeyDown(host, key);
        return to(8);
      case 8:
        KeyUp(host, key);
        return to(9);
      default:
        return Bag.LeftSkillKey == slot || Bag.RightSkillKey == slot;
    }
  }
  Fail(s, "is no step");
  return false;
}
