/*
 * Reads a replay script into steps and plays them against the live game, one turn per frame. Parse
 * splits each line into words, drops '#' comments, peels an optional "0:" or "1:" hero prefix,
 * finds the op in the step table and checks its argument count and sorts, stopping at the first
 * bad line. Frame runs steps from next_ in order. It resets a step's progress when the step
 * begins, fails on an unexpected death or on a step past 900000 ms, skips steps meant for the
 * other hero, and hands each step to its handler through a Turn. Seen collects trace events for
 * the steps to wait on, Heal applies the standing heal rule before the steps each frame, and
 * Finish posts the quit once: 3 after a failure, 0 otherwise.
 */
#include "app/Replay.h"

#include <algorithm>
#include <iterator>

#include "anim/HumanAnm.h"
#include "app/ReplaySteps.h"
#include "app/Shell.h"
#include "data/GameSession.h"
#include "map/Map.h"
#include "platform/Clock.h"
#include "platform/Host.h"
#include "platform/KeyCodes.h"
#include "platform/Log.h"
#include "platform/PadCodes.h"
#include "platform/Trace.h"
#include "script/Script.h"

namespace replay {
namespace {

// Every kind of step: its name, how many arguments it takes (a chapter takes its name's words)
// and of what sort, how it waits, and its handler.
constexpr StepKind kSteps[] = {
    {"chapter", 1, 64, Args::kWords, kPostsNothing, Chapter},
    {"click", 2, 2, Args::kNumbers, 0, Click},
    {"rclick", 2, 2, Args::kNumbers, 0, RightClick},
    {"move", 2, 2, Args::kNumbers, 0, Move},
    {"key", 1, 1, Args::kKey, 0, Key},
    {"wait", 1, 1, Args::kNumbers, 0, Wait},
    {"until", 3, 4, Args::kComparison, kPostsNothing, Until},
    {"expect", 3, 3, Args::kComparison, kPostsNothing, Expect},
    {"event", 1, 2, Args::kEvent, kPostsNothing, Event},
    {"talkto", 1, 2, Args::kNumbers, kNeedsMap, TalkTo},
    {"next", 0, 0, Args::kNumbers, 0, Next},
    {"talkdone", 0, 1, Args::kNumbers, 0, TalkDone},
    {"option", 1, 1, Args::kNumbers, 0, Option},
    {"walk", 2, 3, Args::kNumbers, kNeedsMap, Walk},
    {"attack", 1, 2, Args::kNumbers, kNeedsMap, Attack},
    {"pick", 1, 2, Args::kNumbers, kNeedsMap, Pick},
    {"open", 1, 2, Args::kNumbers, kNeedsMap, Open},
    {"use", 1, 1, Args::kNumbers, kNeedsMap, Use},
    {"quick", 2, 2, Args::kNumbers, kNeedsMap, Quick},
    {"heal", 2, 2, Args::kNumbers, 0, Heal},
    {"skill", 2, 2, Args::kSkillKey, kNeedsMap, Skill},
    {"buy", 1, 2, Args::kNumbers, kNeedsMap, Buy},
    {"sell", 1, 1, Args::kNumbers, kNeedsMap, Sell},
    {"close", 0, 0, Args::kNumbers, kNeedsMap, Close},
    {"save", 0, 0, Args::kNumbers, 0, Save},
    {"continue", 0, 0, Args::kNumbers, 0, Continue},
    {"portal", 0, 0, Args::kNumbers, kNeedsMap, Portal},
    {"revive", 0, 1, Args::kNumbers, kNeedsMap | kAwaitsDeath, Revive},
    {"learn", 1, 2, Args::kSkillOrKey, kNeedsMap, Learn},
    {"talkmarked", 0, 1, Args::kNumbers, kNeedsMap, TalkMarked},
    {"findexit", 0, 2, Args::kWords, kNeedsMap, FindExit},
    {"pad", 1, 2, Args::kPadButton, 0, PadPress},
    {"axis", 2, 2, Args::kPadAxis, 0, PadTilt},
};

// What is wrong with a step's arguments beyond their count; empty when nothing is.
std::string ArgsFault(Args kind, const std::vector<std::string>& args) {
  // Checks that every argument from index `first` on passes ParseInt (a whole number within plus
  // or minus 1000000) and returns the message for the first one that does not.
  auto numbers_from = [&](size_t first) -> std::string {
    for (size_t i = first; i < args.size(); ++i) {
      int v = 0;
      if (!ParseInt(args[i], &v)) return "\"" + args[i] + "\" is not a whole number";
    }
    return {};
  };
  // The first argument's key code is worked out once for the key sorts below; it is -1 with no
  // arguments or an unknown name. For example "F3" lies in DIK_F1..DIK_F8, so skill_key is true.
  const int key = args.empty() ? -1 : KeyCode(args[0]);
  const bool skill_key = key >= DIK_F1 && key <= DIK_F8;
  switch (kind) {
    case Args::kNumbers:
      return numbers_from(0);
    case Args::kWords:
      return {};
    case Args::kEvent:
      return numbers_from(1);
    // Parse checks the count before this, so the kind's minimum of 3 arguments guarantees that
    // args[1] exists here.
    case Args::kComparison: {
      static const char* kCompare[] = {"==", "!=", "<", "<=", ">", ">="};
      if (std::none_of(std::begin(kCompare), std::end(kCompare),
                       [&](const char* c) { return args[1] == c; }))
        return "\"" + args[1] + "\" is no comparison (== != < <= > >=)";
      return {};
    }
    case Args::kKey:
      return key < 0 ? "\"" + args[0] + "\" is no key name" : std::string();
    case Args::kSkillKey:
      if (key < 0) return "\"" + args[0] + "\" is no key name";
      if (!skill_key) return "\"" + args[0] + "\" is no skill key (F1-F8)";
      return numbers_from(1);
    // An F-key in the first place counts as a key name and only the rest must be numbers;
    // otherwise the first is an id and must be a number too. "learn F2 3" checks only "3", while
    // "learn 17" checks "17".
    case Args::kSkillOrKey:
      return numbers_from(skill_key ? 1 : 0);
    case Args::kPadButton:
      if (!platform::PadButtonByName(args[0])) return "\"" + args[0] + "\" is no pad button";
      // The optional second word of a pad step may only be "down" or "up".
      if (args.size() > 1 && args[1] != "down" && args[1] != "up")
        return "\"" + args[1] + "\" is neither down nor up";
      return {};
    case Args::kPadAxis:
      if (!platform::PadAxisByName(args[0])) return "\"" + args[0] + "\" is no pad axis";
      return numbers_from(1);
  }
  return {};
}

}  // namespace

// A linear search of the table by name; nullptr for an unknown op, which Parse reports with its
// line.
const StepKind* FindStepKind(std::string_view op) {
  for (const StepKind& k : kSteps)
    if (op == k.name) return &k;
  return nullptr;
}

}  // namespace replay

std::optional<Replay> Replay::Parse(std::string_view text, std::string_view name,
                                    std::string* error) {
  Replay r;
  r.name_ = std::string(name);
  int line_no = 0;
  size_t pos = 0;
  // The <= also reads a last line that has no newline after it; setting pos past the end is what
  // stops the loop.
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
    // Splits on spaces, tabs and carriage returns, so files with CRLF line ends read the same. The
    // first word becomes the op and the rest its arguments.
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
    // Blank and comment-only lines still count in line_no, so an error names the file's own line.
    if (s.op.empty()) continue;
    // "0: step" and "1: step" are one hero's own (its skills differ from the other's).
    if ((s.op == "0:" || s.op == "1:") && !s.args.empty()) {
      // For example "1: skill F1 5" becomes hero 1, op "skill" and arguments F1 5.
      s.hero = s.op[0] - '0';
      s.op = s.args.front();
      s.args.erase(s.args.begin());
    }
    // Writes "NAME:LINE: reason" when a place for the error was given, and yields nullopt so the
    // whole parse fails.
    auto bad = [&](const std::string& why) {
      if (error) *error = std::string(name) + ":" + std::to_string(line_no) + ": " + why;
      return std::nullopt;
    };
    s.kind = replay::FindStepKind(s.op);
    if (!s.kind) return bad("\"" + s.op + "\" is no replay step");
    // The bounds are inclusive: "walk 10" gives 1 argument against walk's minimum of 2 and is
    // rejected.
    if (s.args.size() < s.kind->min_args || s.args.size() > s.kind->max_args)
      return bad("\"" + s.op + "\" takes " + std::to_string(s.kind->min_args) +
                 (s.kind->max_args != s.kind->min_args ? " or more" : "") + " arguments");
    if (const std::string why = replay::ArgsFault(s.kind->args, s.args); !why.empty())
      return bad(why);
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

// failure_ reads like "NAME:LINE (chapter): \"op args\" why". The chapter part is left out while
// chapter_ is empty.
void Replay::Fail(const Step& s, const std::string& why) {
  failed_ = true;
  std::string line = s.op;
  for (const std::string& a : s.args) line += " " + a;
  failure_ = name_ + ":" + std::to_string(s.line) +
             (chapter_.empty() ? "" : " (" + chapter_ + ")") + ": \"" + line + "\" " + why;
}

void Replay::Finish(platform::Host& host) {
  // Frame keeps calling Finish once the run is done or failed, so this guard keeps the quit from
  // being posted every frame.
  if (quit_posted_) return;
  quit_posted_ = true;
  if (failed_) platform::LogProblem("replay: %s\n", failure_.c_str());
  if (TraceOpen())
    TraceEvent("replay", std::string(", \"result\": \"") + (failed_ ? "failed" : "done") + "\"");
  host.PostQuitMessage(failed_ ? 3 : 0);
}

void Replay::Frame(ShellModes& shell, platform::Host& host, uint32_t frame) {
  // A run that ended on an earlier frame goes straight to Finish, which does nothing after the
  // first call.
  if (done_ || failed_) return Finish(host);
  // Heal goes before the steps, so the heal rule keeps working while any step is waiting.
  Heal(shell, host);
  const TMAP* map = shell.Map();
  while (next_ < steps_.size()) {
    const Step& s = steps_[next_];
    // A step's first frame records where its timing, frame count and event list stand, and clears
    // the progress left by the previous step.
    if (!started_) {
      started_ = true;
      step_start_ms_ = GetTickCount();
      step_frame_ = frame;
      phase_ = 0;
      last_click_ms_ = 0;
      // Events that arrived before this step are not counted: the EventSince checks start from
      // this index.
      step_events_ = events_.size();
      step_map_ = map ? map->MapName() : std::string();
      has_goal_ = false;
      stage_ = 0;
      target_serial_ = 0;
    }
    // A hero fallen where no step expected it ends the run there, before a click on the death
    // screen picks for the player; so does a step that waits on past any sense.
    if (!(s.kind->flags & replay::kAwaitsDeath) && map && map->SubState >= SUB_DEAD &&
        map->SubState <= SUB_DEAD_LAST) {
      Fail(s, "found the hero dead");
      return Finish(host);
    }
    // 900000 ms is the fifteen minutes named in the message, measured from the step's own start.
    if (GetTickCount() - step_start_ms_ > 900000) {
      Fail(s, "did not end in fifteen minutes of game time");
      return Finish(host);
    }
    // A step for the other hero counts as done without running, and the loop moves on within this
    // frame.
    if (s.hero >= 0 && s.hero != shell.Game().HeroIndex) {
      ++next_;
      started_ = false;
      continue;
    }
    // False means either a failure, which ends the run now, or a step still waiting.
    if (!RunStep(shell, host, s, frame)) {
      if (failed_) return Finish(host);
      return;  // the step goes on next frame
    }
    ++next_;
    started_ = false;
    // A step that posted input ends this frame's turn, so the game sees it before the next.
    if (!(s.kind->flags & replay::kPostsNothing)) return;
  }
  // Reached only when every step has run.
  done_ = true;
  Finish(host);
}

bool Replay::RunStep(ShellModes& shell, platform::Host& host, const Step& s, uint32_t frame) {
  // A step that plays on the map waits while there is none (the title, a movie).
  if ((s.kind->flags & replay::kNeedsMap) && !shell.Map()) return false;
  replay::Turn turn(*this, shell, host, s, frame);
  // The handler returns true when the step is finished.
  return s.kind->run(turn);
}

void Replay::Heal(const ShellModes& shell, platform::Host& host) {
  // A key pressed by the previous call is released first, so each press lasts one frame and no new
  // press starts on the same call.
  if (heal_key_up_ >= 0) {
    replay::KeyUp(host, static_cast<uint8_t>(heal_key_up_));
    heal_key_up_ = -1;
    return;
  }
  TMAP* map = shell.Map();
  // heal_type_ <= 0 means no rule ("heal 0 0"). Healing also waits for a hero on the map, no
  // running script and no open panel.
  if (heal_type_ <= 0 || !map || !map->Hero() || map->Script.State != SCRIPT_IDLE ||
      map->Panels.Open)
    return;
  const CombatStats& hero = *map->Hero()->DataPtr;
  const uint32_t now = GetTickCount();
  // With pct 50 and MaxHP 200, HP 99 gives 9900 < 10000 and heals, while HP 100 gives 10000 and
  // does not. A hero at 0 HP is left alone, and presses are at least 400 ms apart.
  if (hero.HP() <= 0 || hero.HP() * 100 >= heal_pct_ * hero.MaxHP() || now - last_heal_ms_ < 400)
    return;
  // Uses the first of the four quick slots that holds the type, and only while the bag still has
  // one; slot 2 presses DIK_1 + 2.
  for (int slot = 0; slot < 4; ++slot)
    if (map->Session.Bag.QuickSlots[slot].Content >= 0 &&
        replay::TypeOf(map->Session.Bag.QuickSlots[slot].Content) == heal_type_ &&
        replay::BagCellOf(map->Session, heal_type_) >= 0) {
      // A slot not yet chosen is chosen by its first press and used by the next.
      last_heal_ms_ = now;
      heal_key_up_ = DIK_1 + slot;
      replay::KeyDown(host, static_cast<uint8_t>(heal_key_up_));
      return;
    }
}
