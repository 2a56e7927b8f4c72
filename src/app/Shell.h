#pragma once
// The process: the game window, the message loop, the game mode and the objects each mode
// owns, started and torn down in a fixed order.
#include <cstdint>
#include <memory>
#include <string>

#include "audio/DXShow.h"
#include "audio/SoundBank.h"
#include "data/CharPoints.h"
#include "gfx/Cursor.h"
#include "platform/Host.h"
#include "platform/Mouse.h"

class DXSHOW;
class TTitle;
class TMAP;
struct GameSession;
struct PlayRequest;
struct PlayState;

constexpr int MODE_MOVIE = 10000;
constexpr int MODE_TITLE = 1000;
constexpr int MODE_MAP = 4000;

// What the window messages, the replay's steps and the state dump see of the shell: the mode it
// is in and that mode's objects, and the few things a message asks of it.
class ShellModes {
 public:
  virtual ~ShellModes() = default;
  virtual int GameMode() const = 0;   // 0 until the first movie starts
  virtual int MovieStep() const = 0;  // 0 to 6, never reset
  virtual TTitle* Title() const = 0;  // null outside title mode
  virtual TMAP* Map() const = 0;      // null outside map mode
  // What goes on from one map mode to the next (the script run, the notices).
  virtual const PlayState& Play() const = 0;
  // The game the shell plays: the replay's steps change it, the state dump reads it.
  virtual GameSession& Game() = 0;
  virtual const GameSession& Game() const = 0;
  virtual void SkipMovie() = 0;
  // After a left button release in title mode: the chosen hero becomes the game's HeroIndex and the
  // title's result, if any, starts the game or ends the program.
  virtual void TakeTitleResult() = 0;
  // The window is asked to close: true when nothing would be lost. Otherwise the editor (also
  // one waiting behind a game started from it) asks its user, and ends the program itself if
  // told to.
  virtual bool WindowMayClose() = 0;
};

// The process's modes: it owns the title and the map object of its mode (and an editor waiting
// behind a game started from it), and starts and tears them down in a fixed order.
class Shell final : public ShellModes {
 public:
  // The shell plays `game` for its whole life; its owner keeps it.
  explicit Shell(GameSession& game);
  ~Shell() override;
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  int GameMode() const override { return game_mode_; }
  int MovieStep() const override { return movie_step_; }
  TTitle* Title() const override { return title_.get(); }
  TMAP* Map() const override { return map_.get(); }
  const PlayState& Play() const override { return *play_; }
  GameSession& Game() override { return game_; }
  const GameSession& Game() const override { return game_; }
  void SkipMovie() override;
  void TakeTitleResult() override;
  bool WindowMayClose() override;

  void SetupAll();
  void ShutdownAll();
  void RenderFrame();
  void SetupTitleMode();
  // The title screen's key and pad presses, once a frame.
  void TitleKeys();
  void SetupMapMode(const char* map_name, int x, int y);
  int SetupVideoMode(const std::string& path, int scaled, int width, int height);
  void NextMovie();
  void MovieIdle();
  // Starts a game as the title screen's result asks (1 continue, 2 new game, 3 quit).
  void StartGame(int result);
  // Runs until WM_QUIT; returns its exit code.
  int MessageLoop(platform::Host* window);

  // Where the movies come from.
  std::string MediaRoot = "Data\\";

 private:
  void StartPlayTest(const PlayRequest& play);
  void BackToEditor();

  GameSession& game_;
  int game_mode_ = 0;
  int movie_step_ = 0;
  // Made before and let go after every map object that is handed it.
  std::unique_ptr<PlayState> play_;
  std::unique_ptr<TTitle> title_;
  std::unique_ptr<TMAP> map_;
  // The editor's map object while a game started from it ("play this map") runs.
  std::unique_ptr<TMAP> waiting_editor_;
};

// The screen the movie player draws on: the render device's back buffer, presented per frame.
MovieScreen& DeviceMovieScreen();

// The window procedure: every message the loop takes goes through here.
uint32_t WindowProc(ShellModes& shell, platform::Host* window, uint32_t message, uint32_t wParam,
                    uint32_t lParam);
// The message loop one step at a time. A desktop program steps until the quit; a browser page,
// which must hand control back for every picture, steps on each animation frame until a frame
// has been drawn or a wait for a message has had its turn.
class MessageStepper {
 public:
  enum class Step {
    kMessage,  // a message went through the window procedure: step again at once
    kFrame,    // a frame was drawn, or a wait had its turn: a good place to yield
    kQuit,     // WM_QUIT: the loop is over
  };
  MessageStepper(Shell& shell, platform::Host* window) : shell_(shell), window_(window) {}
  Step Next();
  // WM_QUIT's code, once Next has said kQuit.
  int ExitCode() const { return static_cast<int>(msg_.wParam); }

 private:
  Shell& shell_;
  platform::Host* window_;
  platform::Msg msg_{};
  bool first_frame_ = true;
  // Movie mode between its idle work and the message the wait ends with.
  bool waiting_ = false;
};
