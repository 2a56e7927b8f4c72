#pragma once
// Script files: scrambled Big5 text under Script\, walked line by line, cut into tokens, with
// sections found by their header lines, an if-stack, and the table of commands.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>

struct GameSession;
#include <vector>

#include "script/Commands.h"

// Every byte complemented: how .SCP files are stored (and unstored).
void Scramble(std::vector<uint8_t>& bytes);

constexpr int kIfLevels = 32;
constexpr int kArgSlots = 10;

// The one verdict on a script's text (unscrambled), shared by the game and
// `meridian-tool check`: "" when it reads whole, else what is wrong: no lines at all, a last line
// cut off without its line break (never read), or a last section that runs off the end without
// its end line (a file cut short at a line break).
std::string ScriptTextProblem(std::span<const uint8_t> text);

class TScript {
 public:
  // Reads a file of the game root; a missing file leaves the object holding no text.
  bool LoadScript(const std::string& path);
  // The same from bytes as stored (scrambled).
  void LoadBytes(std::vector<uint8_t> scrambled);
  void NextLine();
  bool FindSection(std::string_view header);
  bool HasText() const { return !text_.empty(); }
  bool AtEnd() const { return pos_ >= text_.size(); }

  const std::string& Line() const { return line_; }
  std::vector<std::string> Tokens;
  // The current line's parsed numbers and name argument.
  int32_t Args[kArgSlots] = {};
  char TextArg[16] = {};
  // The if-stack.
  int CondCode[kIfLevels] = {};
  int If_Code[kIfLevels] = {};
  int If_Top = -1;
  // The code of an if level; levels past kIfLevels live beyond the fixed stack.
  int& LevelCode(int level);
  std::vector<int> DeepIf;
  // A formula condition's value, computed while its line was parsed.
  int32_t FormulaValue = 0;
  // Whether the run met the end of its text before an end line.
  bool RanOut = false;
  // Set by a command whose line is not finished (a long talk entry): the line runs again.
  bool HoldLine = false;
  // Where the text came from and the line being read (counted from 1 as editors count), for
  // messages about damaged lines.
  std::string Path;
  int LineNumber = 0;

 private:
  std::vector<uint8_t> text_;
  size_t pos_ = 0, line_start_ = 0;
  int next_line_number_ = 1;
  std::string line_;
};

// Cuts the current line at spaces, commas, tabs and square brackets.
void SplitLine(TScript& s);
// Applies the if-stack to the current line; fills the argument slots of a line that runs and
// returns its code, −1 for a line that is skipped or is no command.
int RunLine(GameSession& game, TScript& s);
// The condition of the innermost if or elseif, as it holds now.
// `choice` is the last choice made in a talk.
bool TestCondition(GameSession& game, const TScript& s, int32_t choice);

// Run states of the map's script.
constexpr int SCRIPT_IDLE = 0, SCRIPT_RUNNING = 1, SCRIPT_TALK = 3, SCRIPT_FADE = 4,
              SCRIPT_EFFECT = 5, SCRIPT_DELAY = 10;
// The map's script run: the state of the run, the script it walks, and what the run reads and
// leaves behind. The map object is handed it (the shell keeps it from one map mode to the next);
// a new map object starts it idle.
class ScriptRun {
 public:
  int State = SCRIPT_IDLE;
  // The map's script, walked a line a frame.
  TScript Main;
  // The counter watch of countindex.
  int32_t WatchIndex = 0, WatchValue = 0;
  // The map's talk file (its un-scrambled Big5 text).
  std::string TalkText;
  // The last choice made in a talk (set by the talk window).
  int32_t Choice = 0;

  // A dead section that is due: it runs at the first frame no script runs, in the order queued.
  void QueueDeadSection(int n);
  // The next dead section waiting, if any (taken from the queue).
  bool TakeDeadSection(int* n);
  size_t DeadSectionsWaiting() const { return dead_queue_.size(); }
  void ClearDeadSections() { dead_queue_.clear(); }

 private:
  // Dead sections that fell due while a script ran: each waits for the run to end, so neither the
  // running section nor a second kill of the same frame is lost.
  std::deque<int> dead_queue_;
};

// Entry n of a talk text ("n=..." at the start of a line, up to the line's end); false when the
// text has no such entry. "1=" is never found inside "11=". The talk commands and the linter
// both find entries with it, so they agree.
bool FindTalkEntry(std::string_view text, int32_t n, std::string_view* entry);

// "T01" of a map name: its first three characters, a–z upper-cased.
std::string MapPrefix(const std::string& map_name);
