#pragma once
// How the program was asked to run: the command line, parsed.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct LaunchOptions {
  enum class Start { kMovies, kTitle, kNew, kContinue, kEditor, kMap };

  bool headless = false;
  bool windowed = false;
  std::filesystem::path root;  // empty: the built demo game
  std::string media_root = "Data\\";
  uint32_t tick_ms = 16;
  uint32_t frames = 0;  // headless: 0 runs until the game quits
  std::optional<uint32_t> seed;
  std::filesystem::path input;
  std::filesystem::path replay;
  std::vector<std::pair<uint32_t, std::filesystem::path>> shots;
  std::filesystem::path state_file;
  std::filesystem::path trace_file;
  // Headless: compose every frame's picture, not only those a --shot saves (the game itself
  // plays the same either way; this is how that is checked).
  bool draw_every_frame = false;
  // With a window: the pad lines of --input go through a virtual game controller.
  bool virtual_pad = false;
  Start start = Start::kMovies;
  int start_hero = 0;
  // --start map:NAME:X:Y (development): a map and the hero's point on it.
  std::string start_map;
  int start_x = 0, start_y = 0;
  // Where saves go instead of the root's Save folder (empty: chosen by the save-place rules).
  std::filesystem::path save_dir;
  // How the picture fills the window (nullopt: the kept setting).
  std::optional<std::string> scale;
  // Frames a second at most (0: the display's rate, with vsync where the driver offers it).
  uint32_t fps = 0;
  // More lines on stderr and in the log: file lookups, map changes, script sections.
  bool verbose = false;
  // --lang LANG: the language pack read over the root (empty: the kept setting, else the root's
  // own language).
  std::string lang;
  bool help = false;
  bool version = false;
};

// nullopt with a one-line reason on bad arguments.
std::optional<LaunchOptions> ParseCommandLine(const std::vector<std::string>& args,
                                              std::string* error);
const char* UsageText();
const char* VersionText();

class MessageStepper;

// The run in three parts, so that a browser page, which cannot sit in a loop, can drive the
// middle one frame at a time: everything up to the message loop, the loop's steps, and
// everything after it.
class GameProgram {
 public:
  GameProgram();
  ~GameProgram();
  GameProgram(const GameProgram&) = delete;
  GameProgram& operator=(const GameProgram&) = delete;

  // The log, the game root, the window and every subsystem, then the first mode. nullopt when
  // the loop is to run; otherwise the code the program ends with at once.
  std::optional<int> Start(const LaunchOptions& options);
  // The loop's steps; only after a Start that returned nullopt.
  MessageStepper& Stepper();
  // The state file, the kept settings and everything released, after the loop ended with
  // `loop_code`. Returns the exit code.
  int Finish(int loop_code);

 private:
  struct State;
  std::unique_ptr<State> s_;
};

// The whole run: window, start-up, the message loop, shutdown. Returns the exit code.
int WinMain(const LaunchOptions& options);
