#pragma once
// A replay: a played game written as steps a person can read ("talk to the elder, take the
// second option, walk to the mine door, wait until the map is D01R01"), run against the live
// game one frame at a time. Each step looks at the game, posts the input a player would give and
// waits until what it asked for has happened; a step that is not met in time ends the run and
// names its line and chapter, so a change that breaks the story says where.
//
// One step a line ('#' starts a comment):
//   chapter NAME...            the milestone the following steps make (traced as "chapter")
//   click X Y | rclick X Y | move X Y    a press and release (or a move) at a screen point
//   key NAME                   a key pressed and released (DirectInput names: Q, F1, ESCAPE, 1)
//   wait FRAMES                nothing for that many frames
//   until PATH OP VALUE [S]    waits until the state value at PATH compares true (S seconds of
//                              game time, 120 by default); OP is == != < <= > >=
//   expect PATH OP VALUE       the same, checked once
//   event NAME [S]             waits for a trace event; events are taken in the order they came
//   talkto ID [S]              clicks the person until the talk window opens
//   next                       clicks the talk on (a shown entry), once
//   talkdone [S]               clicks through every entry until no script runs (stops at choices)
//   option N                   takes option N of the choice, clicking on through the entries
//                              shown before it
//   walk X Y [S]               clicks the map point until the hero stands within 24 pixels, or
//                              until a door on the way changes the map
//   attack ID [S]              clicks the monster until it is dead
//   pick WHAT [S]              clicks the ground item nearest the hero until it is picked up;
//                              WHAT is an item's type code (1001 and over) or a box slot
//   open SLOT [S]              clicks the box of that slot until it is open, reading on
//   use TYPE                   right-clicks the item in the bag (opened and closed with E)
//   quick TYPE N               puts the item on quick key N (1-4), in the bag as a player does
//   heal TYPE PCT              from now on, while the hero's life is under PCT percent, the
//                              quick key holding TYPE is pressed (0 0 stops it)
//   skill KEY ID               binds the skill to its F-key on the skill panel (R), then
//                              presses the key so the skill is the one the hero fights with
//   learn ID|KEY [N]           spends skill points on the skill (by id, or the one on an F-key),
//                              N levels (1 by default) or as many as the points allow, on the
//                              skill panel (R)
//   buy TYPE [N]               in the open shop: the item picked and bought, N times
//   sell TYPE                  in the open shop: the item carried from the bag to the counter
//   close                      closes the open shop or panel
//   save                       leaves for the title through the option panel (T); the game
//                              saves as it leaves
//   continue                   on the title: continue, the hero last played, confirm
//   portal                     reads the portal scroll and waits for the map it leads to
//   revive [S]                 waits for the hero's death and comes back in the last town; a
//                              death no step waits for ends the run with its line
//   talkmarked [S]             talks to the nearest person with a quest sign over them (the area
//                              map shows them all), as talkto does
//   findexit [DIR] [S]         looks at the area map (Tab) and walks to an exit it shows, not the
//                              one the hero came in by; with none, walks to the fog's edge
//                              (towards DIR: east, north-east, ... when given) and looks again;
//                              done when the map changes (300 s by default)
// Walking or fighting another, a hero attacked at close quarters answers the attacker first.
// A step written "0: step" or "1: step" is played only with that hero (their skills differ).
// PATH names a value of the state dump: "hero.hp", "actors[id=102].x", "talk_window.mode".
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Host;
}
class ShellModes;

namespace replay {
// A point on the 800 x 600 screen.
struct Point {
  int x = 0, y = 0;
};
struct StepKind;
class Turn;
}  // namespace replay

struct GameSession;

class Replay {
 public:
  struct Step {
    int line = 0;
    int hero = -1;  // the one hero (0 or 1) the step is for; -1 both
    std::string op;
    std::vector<std::string> args;
    const replay::StepKind* kind = nullptr;  // what the op names, found when the line is read
  };

  // nullopt with "NAME:LINE: reason" on the first bad line.
  static std::optional<Replay> Parse(std::string_view text, std::string_view name,
                                     std::string* error);

  // Before each frame: looks at the game and posts this frame's input. At the end (done or
  // failed) it posts the quit once.
  void Frame(ShellModes& shell, platform::Host& host, uint32_t frame);

  bool Done() const { return done_; }
  bool Failed() const { return failed_; }
  // The failure's one line, or empty.
  const std::string& Failure() const { return failure_; }
  // Every trace event name seen, in order (the listener feeds it).
  void Seen(const char* event, const std::string& fields);

 private:
  // Each step kind's handler (ReplaySteps*.cpp) plays its frame through a turn, which reads and
  // moves on the progress below.
  friend class replay::Turn;

  bool RunStep(ShellModes& shell, platform::Host& host, const Step& s, uint32_t frame);
  void Heal(const ShellModes& shell, platform::Host& host);
  void Fail(const Step& s, const std::string& why);
  void Finish(platform::Host& host);

  std::string name_;
  std::vector<Step> steps_;
  size_t next_ = 0;
  std::string chapter_;
  // The step's own progress: when it began (game ms), a counter and a phase.
  bool started_ = false;
  uint32_t step_start_ms_ = 0;
  uint32_t step_frame_ = 0;
  int phase_ = 0;
  uint32_t last_click_ms_ = 0;
  replay::Point aim_;  // where the step's last press went, so that its release comes there too
  size_t step_events_ = 0;
  std::string step_map_;
  replay::Point goal_, origin_;
  int stage_ = 0;
  bool has_goal_ = false;
  // A walk's watch for a hero that stopped moving.
  float last_x_ = 0, last_y_ = 0;
  uint32_t still_since_ms_ = 0;
  int detours_ = 0;
  std::vector<std::string> events_;
  std::vector<std::string> fields_;  // each event's fields, beside its name
  size_t event_cursor_ = 0;
  // The step's target: a ground item's serial, or an item count before the step.
  uint32_t target_serial_ = 0;
  int count_before_ = 0;
  // The standing rule of "heal" and the key it holds down this frame.
  int heal_type_ = 0, heal_pct_ = 0;
  int heal_key_up_ = -1;
  uint32_t last_heal_ms_ = 0;
  bool done_ = false, failed_ = false, quit_posted_ = false;
  std::string failure_;
};
