/*
 * Sends each window message to the object of the shell's current mode: the title, the map or the
 * movie. Mouse messages first store the cursor and button state in shared globals, which the
 * mode's handler then reads. Key-down and paint messages do nothing, and every message returns 0.
 */
#include "app/Shell.h"
#include "audio/DXShow.h"
#include "map/Map.h"
#include "ui/Title.h"

using namespace platform;

uint32_t WindowProc(ShellModes& shell, Host* window, uint32_t message, uint32_t wParam,
                    uint32_t lParam) {
  // Low word is X, high word is Y: lParam 0x00C80064 gives X 100, Y 200.
  auto position = [&] {
    MouseX = LoWord(lParam);
    MouseY = HiWord(lParam);
  };
  const int mode = shell.GameMode();
  TMAP* const map = shell.Map();
  TTitle* const title = shell.Title();
  // Map handlers need both map mode and a map object; without the object, map messages are
  // dropped.
  const bool map_mode = mode == MODE_MAP && map;
  switch (message) {
    case WM_CLOSE:
      // Close leads to WM_DESTROY, whose quit message ends the loop; if the shell refuses, the
      // window stays open.
      if (shell.WindowMayClose()) window->PostMessage({WM_DESTROY, 0, 0});
      return 0;
    case WM_DESTROY:
      window->PostQuitMessage(0);
      return 0;
    case WM_KEYDOWN:
    case WM_PAINT:
      return 0;
    case WM_CHAR:
      if (map_mode) map->CharInput(wParam);
      return 0;
    case WM_MOUSEMOVE:
      position();
      // Moves and right presses reach the map only in MAPMODE_GAME, while clicks and releases
      // reach it in any map mode.
      if (map_mode && map->Mode == MAPMODE_GAME) map->MouseMove(MouseX, MouseY);
      return 0;
    case WM_LBUTTONDOWN:
      position();
      LButtonDown = 1;
      if (mode == MODE_TITLE && title) {
        title->LButtonDown(MouseX, MouseY);
      } else if (map_mode) {
        map->LButtonDown(MouseX, MouseY);
      }
      return 0;
    case WM_LBUTTONUP:
      position();
      LButtonDown = 0;
      if (mode == MODE_TITLE && title) {
        title->LButtonUp(MouseX, MouseY);
        // Runs after every left release, so a choice made by the release is acted on at once.
        shell.TakeTitleResult();
      } else if (map_mode) {
        map->LButtonUp(MouseX, MouseY);
      } else if (mode == MODE_MOVIE && shell.MovieStep() < 5) {
        shell.SkipMovie();
      }
      return 0;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
      position();
      return 0;
    case WM_RBUTTONDOWN:
      position();
      RButtonDown = 1;
      if (map_mode && map->Mode == MAPMODE_GAME) map->RButtonDown(MouseX, MouseY);
      return 0;
    case WM_RBUTTONUP:
      position();
      RButtonDown = 0;
      if (mode == MODE_TITLE && title) {
        title->RButtonUp(MouseX, MouseY);
      } else if (map_mode) {
        map->RButtonUp(MouseX, MouseY);
      } else if (mode == MODE_MOVIE && shell.MovieStep() < 5) {
        shell.SkipMovie();
      }
      return 0;
    case WM_MOUSEWHEEL:
      MouseWheel = wParam;
      position();
      return 0;
    case WM_MOVIENOTIFY:
      // An ended movie is closed here, and ended music is rewound and played again.
      if (DXShow) DXShow->HandleMovieEvent();
      return 0;
    case WM_SOUNDNOTIFY:
      if (DXShow) DXShow->HandleSoundEvent();
      return 0;
    default:
      return 0;
  }
}
