#pragma once
// What the title screen does with the mouse: the three main buttons, the selection window that
// slides in and out, the choice of a hero, the confirm buttons and the two dialogs. It holds
// no art and plays no sound itself; each input returns what the screen should do about it, so
// the whole machine can be driven by a table of clicks.
#include <cstdint>

namespace title {

// Screen states.
constexpr int kMainMenu = 0;
constexpr int kNewGameWindow = 100;
constexpr int kContinueWindow = 200;
constexpr int kQuitting = -1;

// Modes (the active main button) and results (what the shell is to do).
constexpr int kNoMode = 0;
constexpr int kContinue = 1;
constexpr int kNewGame = 2;
constexpr int kQuit = 3;

// Pressed buttons.
constexpr int kNoButton = 0;  // 1 to 3 are the main buttons
constexpr int kConfirm1 = 5;
constexpr int kConfirm2 = 6;
constexpr int kNoticeOk = 10;
constexpr int kYes = 21;
constexpr int kNo = 22;

// Slides of the selection window.
constexpr int kStill = 0;
constexpr int kSlidingIn = 1;
constexpr int kSlidingOut = 2;
constexpr uint32_t kSlideMs = 200;
constexpr int kWindowRows = 352;  // rows the slide travels

// Dialogs.
constexpr int kNoDialog = 0;
constexpr int kNoSaveNotice = 1;
constexpr int kOverwriteQuestion = 2;

// Screen rectangles, ends included.
struct Box {
  int left, top, right, bottom;
  bool Contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};
constexpr int kMainButtonY = 529;
constexpr int MainButtonX(int n) {
  return 64 + 244 * (n - 1);
}
// Hero n (1 or 2): the figure, its confirm button.
constexpr Box kHeroBox[2] = {{213, 265, 359, 427}, {444, 265, 591, 427}};
constexpr Box kConfirmBox[2] = {{240, 464, 327, 492}, {473, 464, 559, 492}};
constexpr Box kOkBox = {373, 330, 421, 371};
constexpr Box kYesBox = {337, 330, 385, 371};
constexpr Box kNoBox = {418, 330, 466, 371};

// The main button (1 to 3) under the point, 0 for none.
int MainButtonAt(int x, int y);

// What the screen should do after an input.
struct Reaction {
  bool click = false;  // play the click
  int attack = 0;      // this hero (1 or 2) strikes; the other stands
  bool stand = false;  // both heroes stand
};

// Where the selection window is this frame: its top and how many of its rows show.
struct WindowView {
  int top = 0;
  int bottom = 0;  // the last row of the window's art shown; 0: not shown
};

class TitleMenu {
 public:
  // Which heroes can be continued, and which have files that a new game would replace.
  bool CanContinue[2] = {false, false};
  bool HasFiles[2] = {false, false};

  int Screen = kMainMenu;
  int Mode = kNoMode;
  int Result = 0;
  int Selected = 0;  // 0 none, 1 or 2
  int Pressed = kNoButton;
  uint32_t PressTick = 0;
  int Slide = kStill;
  uint32_t SlideStart = 0;
  int Reopen = kNoMode;  // the mode to open once the window has slid out
  int Dialog = kNoDialog;

  Reaction LButtonDown(int x, int y, uint32_t now);
  Reaction LButtonUp(int x, int y, uint32_t now);
  Reaction RButtonUp(uint32_t now);
  // Moves the slide on to `now` (finishing it when its time is up) and says where the window
  // is drawn; called once a frame while the window is open.
  WindowView Step(uint32_t now);

  bool WindowOpen() const { return Screen == kNewGameWindow || Screen == kContinueWindow; }
  // A main button drawn pressed: the active mode's, or with no mode the one held down.
  bool ShownPressed(int button) const;

 private:
  void OpenWindow(int mode, uint32_t now);
  void CloseWindow(int reopen, uint32_t now);
};

}  // namespace title
