/*
 * Holds the title screen's input logic as plain state with no drawing or sound. Each button
 * handler changes the state and returns a Reaction for the screen to play. Step is called once a
 * frame while the window is open; it moves the slide on and, when a slide out ends, returns to the
 * main menu and opens any mode queued in Reopen. Result turns nonzero once a choice is final, and
 * from then on the handlers return no change.
 */
#include "ui/TitleMenu.h"

#include <algorithm>

namespace title {

int MainButtonAt(int x, int y) {
  // Only rows 529 to 562 count, the buttons' art rows.
  if (y <= 528 || y >= 563) return 0;
  for (int n = 1; n <= 3; ++n)
    if (x >= MainButtonX(n) && x < MainButtonX(n) + 184) return n;
  return 0;
}

bool TitleMenu::ShownPressed(int button) const {
  // While a window is open, its mode's button stays down.
  return Mode != kNoMode ? Mode == button : Pressed == button;
}

void TitleMenu::OpenWindow(int mode, uint32_t now) {
  Mode = mode;
  Screen = mode == kContinue ? kContinueWindow : kNewGameWindow;
  Slide = kSlidingIn;
  SlideStart = now;
}

void TitleMenu::CloseWindow(int reopen, uint32_t now) {
  Slide = kSlidingOut;
  SlideStart = now;
  Reopen = reopen;
  // The hero choice does not outlive the window.
  Selected = 0;
}

Reaction TitleMenu::LButtonDown(int x, int y, uint32_t now) {
  Reaction r;
  // No input is taken mid-slide or once a result is set.
  if (Slide != kStill || Result != 0) return r;
  if (Dialog == kNoDialog) {
    if (const int n = MainButtonAt(x, y)) {
      Pressed = n;
      PressTick = now;
      r.click = true;
      return r;
    }
  }
  if (!WindowOpen()) return r;
  if (Dialog == kNoSaveNotice) {
    if (kOkBox.Contains(x, y)) Pressed = kNoticeOk;
  } else if (Dialog == kOverwriteQuestion) {
    if (kYesBox.Contains(x, y)) Pressed = kYes;
    if (kNoBox.Contains(x, y)) Pressed = kNo;
  } else {
    for (int hero = 1; hero <= 2; ++hero) {
      if (!kHeroBox[hero - 1].Contains(x, y)) continue;
      // A hero without a save cannot be chosen to continue; the press says why instead of
      // doing nothing.
      if (Screen == kContinueWindow && !CanContinue[hero - 1]) {
        // The press opens the notice and plays the click; Selected does not change.
        Dialog = kNoSaveNotice;
        r.click = true;
        continue;
      }
      Selected = hero;
      r.attack = hero;
    }
    if (Selected >= 1 && Selected <= 2 && kConfirmBox[Selected - 1].Contains(x, y))
      Pressed = Selected == 1 ? kConfirm1 : kConfirm2;
  }
  if (Pressed != kNoButton) {
    PressTick = now;
    r.click = true;
  }
  return r;
}

Reaction TitleMenu::LButtonUp(int x, int y, uint32_t now) {
  Reaction r;
  const int button = Pressed;
  // Cleared first, so every release ends the press, even one away from its button.
  Pressed = kNoButton;
  if (Result != 0) return r;
  if (Screen == kMainMenu) {
    if (button == 1) OpenWindow(kContinue, now);
    if (button == 2) OpenWindow(kNewGame, now);
    if (button == 3) {
      Screen = kQuitting;
      Mode = kQuit;
      Result = kQuit;
    }
    return r;
  }
  if (!WindowOpen()) return r;
  switch (button) {
    case 1:
    case 2:
      // The open mode's button only closes the window; the other one queues its own window. For
      // example, New Game pressed in the continue window closes it, and Step then opens the new
      // game window.
      CloseWindow(button == Mode ? kNoMode : button, now);
      r.stand = true;
      break;
    case 3:
      Result = kQuit;
      break;
    case kNoticeOk:
      if (kOkBox.Contains(x, y)) Dialog = kNoDialog;
      break;
    case kYes:
      if (kYesBox.Contains(x, y)) Result = kNewGame;
      break;
    case kNo:
      if (kNoBox.Contains(x, y)) Dialog = kNoDialog;
      break;
    case kConfirm1:
    case kConfirm2: {
      const int hero = button == kConfirm1 ? 1 : 2;
      if (hero != Selected || !kConfirmBox[hero - 1].Contains(x, y)) break;
      if (Mode == kContinue) {
        if (CanContinue[hero - 1])
          Result = kContinue;
        else
          Dialog = kNoSaveNotice;
      } else if (Mode == kNewGame) {
        // Whatever this hero has on disk stays until the player says to replace it.
        if (HasFiles[hero - 1])
          Dialog = kOverwriteQuestion;
        else
          Result = kNewGame;
      }
      break;
    }
    default:
      break;
  }
  return r;
}

Reaction TitleMenu::RButtonUp(uint32_t now) {
  Reaction r;
  // Mid-slide the window would jump; the right button waits for it to settle.
  if (!WindowOpen() || Slide != kStill || Result != 0) return r;
  if (Dialog != kNoDialog) {
    Dialog = kNoDialog;
    return r;
  }
  CloseWindow(kNoMode, now);
  r.stand = true;
  return r;
}

WindowView TitleMenu::Step(uint32_t now) {
  WindowView v;
  if (!WindowOpen()) return v;
  // Rows slid so far: after 100 ms, d = 100 * 352 / 200 = 176, giving top 332 with 177 rows in, or
  // top 332 with 177 rows out. Past 200 ms, d stays at 352.
  const int d = static_cast<int>(std::min<uint32_t>(now - SlideStart, kSlideMs)) * kWindowRows /
                static_cast<int>(kSlideMs);
  if (Slide == kSlidingIn) {
    v = {508 - d, d + 1};
  } else if (Slide == kSlidingOut) {
    v = {156 + d, 353 - d};
  } else {
    v = {156, kWindowRows};
  }
  // The view above is still drawn with the final d, and the state changes take effect from the
  // next frame.
  if (Slide != kStill && now - SlideStart >= kSlideMs) {
    const int was = Slide;
    Slide = kStill;
    if (was == kSlidingOut) {
      const int reopen = Reopen;
      Reopen = kNoMode;
      Screen = kMainMenu;
      Mode = kNoMode;
      if (reopen == kContinue || reopen == kNewGame) OpenWindow(reopen, now);
    }
  }
  return v;
}

}  // namespace title
