#pragma once
// The inside of a replay (Replay.h): the table's row for a kind of step, the turn its handler
// plays on each frame, and what the handlers share. The handlers live by the part of the game
// they play:
//   ReplayStepsBasic.cpp   chapter, click, rclick, move, key, wait, until, expect, event,
//                          pad, axis
//   ReplayStepsMove.cpp    walk, and the clicking of figures and far points it shares
//   ReplayStepsTalk.cpp    talkto, next, talkdone, option
//   ReplayStepsFight.cpp   attack, revive
//   ReplayStepsItems.cpp   pick, open, use, quick, portal, heal, buy, sell, close
//   ReplayStepsTitle.cpp   save, continue
//   ReplayStepsSkills.cpp  learn, skill
//   ReplayStepsGuide.cpp   talkmarked, findexit (a new player's way: the signs and the area map)
// The table itself is in Replay.cpp, beside the reading of a replay that checks each line by it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/Replay.h"

namespace platform {
class Host;
}
class HumanAnm;
class TMAP;
struct GameSession;

namespace replay {

// What a step's arguments must be, beyond their count.
enum class Args {
  kNumbers,     // every one a whole number
  kWords,       // any words (a chapter's name)
  kEvent,       // an event's name, then the seconds
  kComparison,  // PATH OP VALUE [S]: OP one of == != < <= > >=
  kKey,         // a key name
  kSkillKey,    // an F-key, then a skill id
  kSkillOrKey,  // a skill id, or an F-key; then the levels
  kPadButton,   // a pad button's name (SDL's), then down or up: a press and release without
  kPadAxis,     // a pad axis's name (SDL's), then its value (kept until the next)
};

enum StepFlag : unsigned {
  // Waits while no map is loaded (on the title, in a movie) before the handler looks.
  kNeedsMap = 1,
  // Posts no input, so the step after it may run in the same frame.
  kPostsNothing = 2,
  // Expects the hero's death; any other step finding the hero dead ends the run.
  kAwaitsDeath = 4,
};

// One frame of the step: true when the step is met. A step that fails says so through the turn.
using Handler = bool (*)(Turn&);

struct StepKind {
  const char* name;
  size_t min_args, max_args;
  Args args;
  unsigned flags;
  Handler run;
};

// The kind a step's op names; null for none.
const StepKind* FindStepKind(std::string_view op);

// One step's turn on one frame: the step, the game's clock as the turn began, and the replay's
// progress, which the handler reads and moves on.
class Turn {
 public:
  Turn(Replay& r, ShellModes& sh, platform::Host& h, const Replay::Step& s, uint32_t f);

  // The shell whose modes the step plays in, and the game it plays.
  ShellModes& shell;
  GameSession& game;
  platform::Host& host;
  const Replay::Step& step;
  const uint32_t frame;
  const uint32_t now;    // game ms
  const uint32_t spent;  // game ms since the step began
  // Frames since the phase began, counted as the turn began: a phase changed during the turn
  // counts from the next frame.
  const int frames;
  TMAP* const map;  // null off the map

  int& phase;
  uint32_t& last_click_ms;
  Point& aim;
  std::string& chapter;
  // A hero that stopped moving on the way.
  float& last_x;
  float& last_y;
  uint32_t& still_since_ms;
  int& detours;
  uint32_t& target_serial;
  int& count_before;
  int& heal_type;
  int& heal_pct;
  const std::string& step_map;  // the map when the step began
  // A step's own goal on the map (a fog edge to explore, an exit), and where the hero stood
  // when the step began.
  Point& goal;
  bool& has_goal;
  // The step's own stages, beside the phases of the walk it may play.
  int& stage;
  Point& origin;

  // Argument i as a whole number (checked when the replay was read), 0 when it is no number.
  int Arg(size_t i) const;
  // Arguments i and i + 1 as a point.
  Point PointArg(size_t i) const;
  // The time argument i allows (S seconds, when given and above 0), in game ms.
  uint32_t Within(size_t i, uint32_t default_s) const;
  // Ends the run naming the step's line; false, so that a handler can return it.
  bool Fail(const std::string& why);
  // The next phase starts on the next frame, so the game sees each input before the next.
  bool To(int phase);
  // A press on the first frame of the phase and its release on the second: true once released.
  bool Click(uint32_t down, uint32_t up, Point at);
  // The release of the press at `aim`; the phase starts over.
  void Release();
  // A shown talk entry clicked on (no more than every 400 ms), as a player reads through a talk
  // a click started on the way; never a choice. True when it clicked.
  bool ReadOn();
  // An event of that name since the step began.
  bool EventSince(std::string_view name) const;
  // An item event of that kind ("use", "buy", ...) since the step began.
  bool ItemEventSince(const char* how) const;
  // The next event of that name not yet taken by an "event" step, taken.
  bool TakeEvent(const std::string& name);

 private:
  Replay& replay_;
};

bool ParseInt(const std::string& s, int* out);
// A DirectInput key code by name ("Q", "F1", "ESCAPE"); -1 for none.
int KeyCode(std::string_view name);

// A press (or release, or a move alone) at a screen point, the mouse moving there first.
void PostMouse(platform::Host& host, uint32_t message, Point at);
// One turn of pressing a talk option at `at`: the mouse onto it first, since the window marks
// the option under the mouse when it draws, and the press two frames on (phases 0..2; the
// release is phase 2's). False, so that a step can return it.
bool PressOption(Turn& t, Point at);
void KeyDown(platform::Host& host, uint8_t code);
void KeyUp(platform::Host& host, uint8_t code);

// One turn of "walk" towards a map point, failing after `within_ms` of the step: true once the
// hero stands within `near_enough` pixels of it, or a door on the way changed the map.
constexpr float kNearEnough = 24;
bool WalkToward(Turn& t, Point goal, uint32_t within_ms, float near_enough);
// The screen point a click aims at to walk towards a map point.
Point AimToward(const TMAP& map, Point target);
// One turn of clicking a figure: the mouse onto it, the press once it is under the mouse, or a
// walk towards it while off screen; at most once in `every` ms. Phases base..base+2.
void Strike(Turn& t, const HumanAnm& a, uint32_t every, int base);
// A monster fighting the hero at close quarters, the nearest; null for none.
const HumanAnm* Assailant(const TMAP& map);
// The middle of a figure's body on screen, when it is in view off the main panel.
std::optional<Point> FigurePoint(const HumanAnm& a);

// An item's type code, 0 for none.
int TypeOf(int32_t item);
// The bag cell holding an item of that type (its top-left), -1 for none.
int BagCellOf(const GameSession& game, int type);

// The handlers, one a step kind.
bool Chapter(Turn& t);
bool Click(Turn& t);
bool RightClick(Turn& t);
bool Move(Turn& t);
bool Key(Turn& t);
bool Wait(Turn& t);
// A pad button pressed and let go (or only pressed or let go), an axis tilted.
bool PadPress(Turn& t);
bool PadTilt(Turn& t);
bool Until(Turn& t);
bool Expect(Turn& t);
bool Event(Turn& t);
bool TalkTo(Turn& t);
bool Next(Turn& t);
bool TalkDone(Turn& t);
bool Option(Turn& t);
bool Walk(Turn& t);
bool Attack(Turn& t);
bool Revive(Turn& t);
bool Pick(Turn& t);
bool Open(Turn& t);
bool Use(Turn& t);
bool Quick(Turn& t);
bool Portal(Turn& t);
bool Heal(Turn& t);
bool Buy(Turn& t);
bool Sell(Turn& t);
bool Close(Turn& t);
bool Save(Turn& t);
bool Continue(Turn& t);
bool Learn(Turn& t);
bool Skill(Turn& t);
bool TalkMarked(Turn& t);
bool FindExit(Turn& t);

}  // namespace replay
