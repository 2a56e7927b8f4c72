/*
 * Runs a program as a child process and turns what it left behind into a RunResult. GameRun's
 * builder calls queue arguments in args_; State, Trace and Input queue a marker rather than a
 * path. Run turns each marker into a file name unique to the process and the run, spawns the
 * program with posix_spawn, waits for it, then reads and removes those files. StateDump parses the
 * state file whole and EventTrace parses the trace line by line. Both keep the raw text for
 * substring checks and report JSON problems as gtest failures.
 */
#include "support/GameRun.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <ostream>

#include "support/DemoCopy.h"

extern char** environ;

namespace fs = std::filesystem;
using platform::JsonValue;

namespace test_support {
namespace {

// The number readers return this after a failed check; NaN compares unequal to every number, so an
// EXPECT_EQ on it fails as well.
constexpr double kNoNumber = std::numeric_limits<double>::quiet_NaN();

size_t CountIn(std::string_view text, std::string_view piece) {
  size_t n = 0;
  // The search resumes one past each hit, so matches may overlap: "aa" in "aaa" counts 2. An empty
  // piece matches at every position from 0 to the end, giving text.size() + 1.
  for (size_t at = text.find(piece); at != std::string_view::npos; at = text.find(piece, at + 1))
    ++n;
  return n;
}

const char* KindName(JsonValue::Kind kind) {
  switch (kind) {
    case JsonValue::Kind::kNull:
      return "null";
    case JsonValue::Kind::kBool:
      return "true or false";
    case JsonValue::Kind::kNumber:
      return "a number";
    case JsonValue::Kind::kString:
      return "a string";
    case JsonValue::Kind::kArray:
      return "an array";
    case JsonValue::Kind::kObject:
      return "an object";
  }
  return "?";
}

// The environment the test runs in, with `set` replacing or adding variables.
std::vector<std::string> Environment(const std::vector<std::pair<std::string, std::string>>& set) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string_view entry = *e;
    // A variable is replaced only on an exact name followed by '=', so setting FOO leaves FOOBAR
    // as it is. The set pairs are appended after the copied entries.
    const bool replaced = std::any_of(set.begin(), set.end(), [&](const auto& s) {
      return entry.size() > s.first.size() && entry.substr(0, s.first.size()) == s.first &&
             entry[s.first.size()] == '=';
    });
    if (!replaced) env.emplace_back(entry);
  }
  for (const auto& [name, value] : set) env.push_back(name + "=" + value);
  return env;
}

// A file's text, and the file gone.
std::string Take(const fs::path& path) {
  std::string text = ReadText(path);
  // Removal errors are ignored, so a file the run never wrote gives "" and no failure.
  std::error_code ignored;
  fs::remove(path, ignored);
  return text;
}

}  // namespace

ExitStatus Exited(int code) {
  return {ExitStatus::Way::kExited, code};
}

std::ostream& operator<<(std::ostream& os, const ExitStatus& status) {
  switch (status.way) {
    case ExitStatus::Way::kExited:
      return os << "exit code " << status.value;
    case ExitStatus::Way::kSignalled:
      return os << "killed by signal " << status.value << " (" << strsignal(status.value) << ")";
    case ExitStatus::Way::kNotStarted:
      return os << "not started: " << std::strerror(status.value);
  }
  return os;
}

// ----- StateDump -----

StateDump::StateDump(std::string text) : text_(std::move(text)) {
  // An empty text leaves json_ unset and error_ empty, which lets Expect tell "no dump" apart from
  // "not JSON".
  if (!text_.empty()) json_ = platform::ParseJson(text_, &error_);
}

bool StateDump::Has(std::string_view piece) const {
  return text_.find(piece) != std::string::npos;
}

size_t StateDump::Count(std::string_view piece) const {
  return CountIn(text_, piece);
}

const JsonValue* StateDump::At(std::string_view path) const {
  return json_ ? platform::JsonPath(*json_, path) : nullptr;
}

const JsonValue* StateDump::Expect(std::string_view path, JsonValue::Kind kind) const {
  if (!json_) {
    ADD_FAILURE() << "no state to read " << path << " from: "
                  << (text_.empty() ? "the run wrote none" : "it is no JSON, " + error_);
    return nullptr;
  }
  const JsonValue* v = platform::JsonPath(*json_, path);
  if (!v) {
    ADD_FAILURE() << "the state has nothing at " << path;
    return nullptr;
  }
  if (v->kind != kind) {
    ADD_FAILURE() << "the state's " << path << " is " << KindName(v->kind) << ", not "
                  << KindName(kind);
    return nullptr;
  }
  return v;
}

double StateDump::Number(std::string_view path) const {
  const JsonValue* v = Expect(path, JsonValue::Kind::kNumber);
  return v ? v->number : kNoNumber;
}

std::string StateDump::String(std::string_view path) const {
  const JsonValue* v = Expect(path, JsonValue::Kind::kString);
  return v ? v->text : std::string();
}

std::vector<std::string> StateDump::Strings(std::string_view path) const {
  std::vector<std::string> out;
  if (const JsonValue* v = Expect(path, JsonValue::Kind::kArray))
    for (const JsonValue& item : v->items) {
      // A non-string item is reported, but its text member is still pushed, so the result keeps
      // one entry per array item.
      if (item.kind != JsonValue::Kind::kString)
        ADD_FAILURE() << "the state's " << path << " holds " << KindName(item.kind);
      out.push_back(item.text);
    }
  return out;
}

// ----- EventTrace -----

std::string GameEvent::Name() const {
  const JsonValue* v = json.Member("event");
  // Reads the text member without checking its kind, so a missing or non-string "event" gives no
  // failure here.
  return v ? v->text : std::string();
}

double GameEvent::Number(std::string_view key) const {
  const JsonValue* v = json.Member(key);
  if (!v || v->kind != JsonValue::Kind::kNumber) {
    ADD_FAILURE() << "the event has no number " << key << ": " << line;
    return kNoNumber;
  }
  return v->number;
}

EventTrace::EventTrace(std::string text) : text_(std::move(text)) {
  size_t start = 0;
  // n numbers lines from 1 for the error message. A trailing newline ends the loop, because start
  // then equals the size, so no empty last event is made. An empty line in the middle still
  // becomes an event and is parsed.
  for (int n = 1; start < text_.size(); ++n) {
    size_t end = text_.find('\n', start);
    if (end == std::string::npos) end = text_.size();
    GameEvent e;
    e.line = text_.substr(start, end - start);
    // The offset lets EventAt map a position in text_ back to its line.
    e.offset = start;
    std::string error;
    if (auto json = platform::ParseJson(e.line, &error);
        json && json->kind == JsonValue::Kind::kObject)
      e.json = std::move(*json);
    else if (error_.empty())
      error_ = "line " + std::to_string(n) + ": " + (json ? "no object" : error);
    events_.push_back(std::move(e));
    start = end + 1;
  }
}

size_t EventTrace::Find(std::string_view piece, size_t from) const {
  return text_.find(piece, from);
}

size_t EventTrace::Count(std::string_view piece) const {
  return CountIn(text_, piece);
}

const GameEvent* EventTrace::EventAt(size_t at) const {
  // This is a binary search over offsets, which rise line by line: upper_bound finds the first
  // event starting after at, and the one before it is the candidate. For example, "ab\ncd" gives
  // offsets 0 and 3. For at=2 the first event is picked, but 2 is not below 0+2, so the newline
  // maps to null.
  auto after = std::upper_bound(events_.begin(), events_.end(), at,
                                [](size_t a, const GameEvent& e) { return a < e.offset; });
  if (after == events_.begin()) return nullptr;
  const GameEvent& e = *(after - 1);
  return at < e.offset + e.line.size() ? &e : nullptr;
}

std::vector<const GameEvent*> EventTrace::InOrder(const std::vector<std::string>& pieces) const {
  std::vector<const GameEvent*> found;
  size_t at = 0;
  for (const std::string& piece : pieces) {
    // Each search starts at the previous hit itself, not after it. Two equal pieces in a row
    // therefore match the same place and yield the same event twice.
    at = Find(piece, at);
    const GameEvent* e = at == std::string::npos ? nullptr : EventAt(at);
    if (!e) break;
    found.push_back(e);
  }
  return found;
}

// ----- GameRun -----

GameRun::GameRun(fs::path program, fs::path dir)
    : program_(std::move(program)), dir_(fs::absolute(dir)) {}

GameRun& GameRun::Add(Piece piece, std::string text) {
  args_.emplace_back(piece, std::move(text));
  return *this;
}

GameRun& GameRun::Arg(std::string arg) {
  return Add(Piece::kText, std::move(arg));
}

GameRun& GameRun::Args(const std::vector<std::string>& args) {
  for (const std::string& a : args) Arg(a);
  return *this;
}

GameRun& GameRun::Root(const fs::path& root) {
  return Arg("--root").Arg(root.string());
}

GameRun& GameRun::Start(const std::string& how) {
  return Arg("--start").Arg(how);
}

GameRun& GameRun::Frames(int frames) {
  return Arg("--frames").Arg(std::to_string(frames));
}

GameRun& GameRun::Seed(int seed) {
  return Arg("--seed").Arg(std::to_string(seed));
}

GameRun& GameRun::Shot(int frame, const fs::path& png) {
  return Arg("--shot").Arg(std::to_string(frame) + ":" + png.string());
}

GameRun& GameRun::Replay(const fs::path& steps) {
  return Arg("--replay").Arg(steps.string());
}

GameRun& GameRun::Input(std::string text) {
  input_ = std::move(text);
  // Only the text is stored here; the file is written during Run. A second call replaces the text
  // but queues another --input pair, and both name the same file.
  return Arg("--input").Add(Piece::kInput);
}

GameRun& GameRun::InputLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return Input(std::move(text));
}

GameRun& GameRun::State() {
  return Arg("--state").Add(Piece::kState);
}

GameRun& GameRun::Trace() {
  return Arg("--trace").Add(Piece::kTrace);
}

GameRun& GameRun::Env(std::string name, std::string value) {
  env_.emplace_back(std::move(name), std::move(value));
  return *this;
}

GameRun& GameRun::WorkingDir(fs::path dir) {
  cwd_ = std::move(dir);
  return *this;
}

GameRun& GameRun::KeepStdout() {
  stdout_ = Stdout::kKept;
  return *this;
}

GameRun& GameRun::MergeOutput() {
  stdout_ = Stdout::kMerged;
  return *this;
}

RunResult GameRun::Run() const {
  // Runs of one test may go side by side on threads of their own, and tests of one suite in
  // processes of their own: the process and a count of runs keep their files apart.
  static std::atomic<unsigned> runs{0};
  // The counter is shared by every GameRun in the process; the third run in process 4242 gets the
  // stem "run-4242-3".
  const std::string stem = "run-" + std::to_string(::getpid()) + "-" + std::to_string(++runs);
  // dir_ was made absolute in the constructor, so these paths still name the same files after the
  // child changes into cwd_.
  const fs::path input = dir_ / (stem + "-input.txt"), state = dir_ / (stem + "-state.json"),
                 trace = dir_ / (stem + "-trace.jsonl"), out = dir_ / (stem + "-stdout.txt"),
                 err = dir_ / (stem + "-stderr.txt");

  std::vector<std::string> args = {program_.string()};
  bool wants_state = false, wants_trace = false;
  for (const auto& [piece, text] : args_) switch (piece) {
      case Piece::kText:
        args.push_back(text);
        break;
      case Piece::kInput:
        // The input file is written before the spawn, so the child finds it complete.
        std::ofstream(input, std::ios::binary) << input_;
        args.push_back(input.string());
        break;
      case Piece::kState:
        wants_state = true;
        args.push_back(state.string());
        break;
      case Piece::kTrace:
        wants_trace = true;
        args.push_back(trace.string());
        break;
    }
  // The test's Env pairs are copied first so that Run can stay const, then LSAN_OPTIONS is added
  // last.
  std::vector<std::pair<std::string, std::string>> set = env_;
  // Under the leak checker its list of suppressions would follow the program's own lines on
  // stderr, which tests compare with what the program says.
  const char* lsan = std::getenv("LSAN_OPTIONS");
  // Appending keeps whatever leak-checker options the environment already had; with none, the
  // value starts with ':'.
  set.emplace_back("LSAN_OPTIONS", std::string(lsan ? lsan : "") + ":print_suppressions=0");
  const std::vector<std::string> env = Environment(set);

  std::vector<char*> argv, envp;
  // posix_spawn takes non-const char pointers. args and env outlive the spawn, so these pointers
  // stay valid while it runs.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!cwd_.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd_.c_str());
  const int create = O_WRONLY | O_CREAT | O_TRUNC;
  // stdin comes from /dev/null, so a child that reads it gets end of file at once instead of
  // waiting on the terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(
      &actions, 1, stdout_ == Stdout::kDiscarded ? "/dev/null" : out.c_str(), create, 0644);
  if (stdout_ == Stdout::kMerged)
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  else
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), create, 0644);
  pid_t pid = 0;
  const int started =
      posix_spawn(&pid, program_.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);

  RunResult r;
  if (started != 0) {
    r.exit = {ExitStatus::Way::kNotStarted, started};
  } else {
    int status = 0;
    pid_t waited = 0;
    // A wait cut short by a signal is retried; any other failure leaves r.exit at its default,
    // kNotStarted with 0.
    do {
      waited = ::waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited < 0)
      ADD_FAILURE() << "no end of " << program_.filename().string()
                    << " to wait for: " << std::strerror(errno);
    else if (WIFSIGNALED(status))
      r.exit = {ExitStatus::Way::kSignalled, WTERMSIG(status)};
    else
      r.exit = {ExitStatus::Way::kExited, WEXITSTATUS(status)};
  }
  std::error_code ignored;
  fs::remove(input, ignored);
  // Each output is read only where it went to a file of its own: stdout unless discarded, and
  // stderr unless merged into stdout.
  if (stdout_ != Stdout::kDiscarded) r.out = Take(out);
  if (stdout_ != Stdout::kMerged) r.err = Take(err);
  // The dump and the trace are JSON by the game's contract; a run that breaks it fails here,
  // whatever the test goes on to read.
  if (wants_state) {
    // A dump file that was never written reads as "", giving a StateDump with no error, so nothing
    // fails here; the first value read reports it instead.
    r.state = StateDump(Take(state));
    if (!r.state.Error().empty())
      ADD_FAILURE() << program_.filename().string()
                    << " wrote a state that is no JSON: " << r.state.Error();
  }
  if (wants_trace) {
    r.trace = EventTrace(Take(trace));
    if (!r.trace.Error().empty())
      ADD_FAILURE() << program_.filename().string()
                    << " wrote a trace line that is no JSON object: " << r.trace.Error();
  }
  return r;
}

}  // namespace test_support
