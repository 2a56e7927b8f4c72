#pragma once
// The game (and its tool) run as a process of its own, the way a player or a modder runs it:
// the arguments as a list, never a shell line, so that a path with spaces or quotes stays one
// argument; how the process ended, a crash kept apart from an exit code; what it printed; and
// the game's --state dump and --trace events read back, as text and as JSON.
//
//   const RunResult r = GameRun(MERIDIAN_BIN, demo.Dir()).Headless().Root(demo.Root())
//                           .Start("new:0").Frames(60).State().Trace().Run();
//   ASSERT_EQ(r.exit, Exited(0)) << r.err;
//   EXPECT_EQ(r.state.Number("hero.level"), 1);
//   EXPECT_TRUE(r.trace.Has("\"event\": \"save\""));
#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Json.h"

namespace test_support {

// How a process ended.
struct ExitStatus {
  enum class Way { kExited, kSignalled, kNotStarted };
  Way way = Way::kNotStarted;
  // The exit code, the number of the signal that ended it, or why it never started (an errno).
  int value = 0;
  bool operator==(const ExitStatus&) const = default;
};
// What a test expects: the process exited with `code`.
ExitStatus Exited(int code);
// "exit code 2", "killed by signal 11 (Segmentation fault)", "not started: No such file ...".
std::ostream& operator<<(std::ostream& os, const ExitStatus& status);

// The --state dump. Pieces of its text are looked for as people read it; values are read by a
// path of platform::JsonPath ("hero.hp", "actors[id=202].free_type", "talk_window.lines").
class StateDump {
 public:
  StateDump() = default;
  // `text` empty: the run wrote no dump.
  explicit StateDump(std::string text);

  const std::string& Text() const { return text_; }
  bool Has(std::string_view piece) const;
  // How many times `piece` is in the text.
  size_t Count(std::string_view piece) const;

  // The value at `path`; null when the path leads nowhere or there is no dump to read.
  const platform::JsonValue* At(std::string_view path) const;
  // The number, the string, or the strings of an array at `path`. A value missing or of another
  // kind fails the test where it is read (NaN, "" or nothing then), so that a renamed key is
  // reported as such rather than as a wrong value.
  double Number(std::string_view path) const;
  std::string String(std::string_view path) const;
  std::vector<std::string> Strings(std::string_view path) const;

  // Why the text is no JSON; "" when it is, or when there is none.
  const std::string& Error() const { return error_; }

 private:
  const platform::JsonValue* Expect(std::string_view path, platform::JsonValue::Kind kind) const;

  std::string text_;
  std::optional<platform::JsonValue> json_;
  std::string error_;
};

// One line of the --trace file, as written and as read.
struct GameEvent {
  std::string line;
  size_t offset = 0;  // where the line starts in the trace's text
  platform::JsonValue json;

  std::string Name() const;  // the "event" member
  // A member's number; a missing one fails the test (NaN then).
  double Number(std::string_view key) const;
};

// The --trace file: its whole text for looking for pieces, as the game's contract names them,
// and its lines as events.
class EventTrace {
 public:
  EventTrace() = default;
  explicit EventTrace(std::string text);

  const std::string& Text() const { return text_; }
  bool Has(std::string_view piece) const { return Find(piece) != std::string::npos; }
  // Where `piece` is in the text at or after `from`; npos when it is not.
  size_t Find(std::string_view piece, size_t from = 0) const;
  // How many times `piece` is in the text.
  size_t Count(std::string_view piece) const;

  const std::vector<GameEvent>& Events() const { return events_; }
  // The event whose line holds the text's place `at`; null past the end.
  const GameEvent* EventAt(size_t at) const;
  // The events holding `pieces` in this order: each piece is looked for from where the one
  // before it was found (so two pieces may be in one line). It stops at the first piece not
  // found, so a result shorter than `pieces` misses pieces[result.size()].
  std::vector<const GameEvent*> InOrder(const std::vector<std::string>& pieces) const;

  // The first line that is no JSON object, with the reason; "" when every line is one.
  const std::string& Error() const { return error_; }

 private:
  std::string text_;
  std::vector<GameEvent> events_;
  std::string error_;
};

struct RunResult {
  ExitStatus exit;
  std::string err;   // stderr
  std::string out;   // stdout when kept, with stderr in it when merged
  StateDump state;   // when asked for with State()
  EventTrace trace;  // when asked for with Trace()
};

// One way of running a program, built up argument by argument and run as often as a test needs;
// each run starts afresh. The files of a run (its input lines, its state and trace, what it
// printed) are made in `dir`, named by process and by run so that no two runs share one, and
// removed once read. The game's options have their own calls; meridian-tool takes plain
// arguments through Arg and Args.
class GameRun {
 public:
  GameRun(std::filesystem::path program, std::filesystem::path dir);

  // Arguments, each exactly as given.
  GameRun& Arg(std::string arg);
  GameRun& Args(const std::vector<std::string>& args);

  // The game's options, in the order called.
  GameRun& Headless() { return Arg("--headless"); }
  GameRun& Root(const std::filesystem::path& root);
  GameRun& Start(const std::string& how);
  GameRun& Frames(int frames);
  GameRun& Seed(int seed);
  GameRun& Shot(int frame, const std::filesystem::path& png);
  GameRun& Replay(const std::filesystem::path& steps);
  // --input with a file of the run's own holding `text` as it is ("5 lup 10 10\n...").
  GameRun& Input(std::string text);
  // --input likewise, one event a line.
  GameRun& InputLines(const std::vector<std::string>& lines);
  // --state and --trace into files of the run's own, read back into the result.
  GameRun& State();
  GameRun& Trace();

  // Where and how the process runs.
  GameRun& Env(std::string name, std::string value);
  GameRun& WorkingDir(std::filesystem::path dir);
  GameRun& KeepStdout();
  // stdout kept with stderr in it, in the order written, as a terminal shows them.
  GameRun& MergeOutput();

  RunResult Run() const;

 private:
  enum class Piece { kText, kInput, kState, kTrace };
  GameRun& Add(Piece piece, std::string text = {});

  std::filesystem::path program_, dir_, cwd_;
  std::vector<std::pair<Piece, std::string>> args_;
  std::vector<std::pair<std::string, std::string>> env_;
  std::string input_;
  enum class Stdout { kDiscarded, kKept, kMerged } stdout_ = Stdout::kDiscarded;
};

}  // namespace test_support
