#include "app/Shell.h"
#include "audio/DXShow.h"
#include "map/Map.h"
#include "ui/Title.h"

using namespace platform;

uint32_t WindowProc(Host* window, uint32_t message, uint32_t wParam, uint32_t lParam) {
  auto position = [&] {
    MouseX = LoWord(lParam);
    MouseY = HiWord(lParam);
  };
  const bool map_mode = GameMode == MODE_MAP && TMapPtr;
  switch (message) {
    case WM_CLOSE:
      if (WindowMayClose()) window->PostMessage({WM_DESTROY, 0, 0});
      return 0;
    case WM_DESTROY:
      window->PostQuitMessage(0);
      return 0;
    case WM_KEYDOWN:
    case WM_PAINT:
      return 0;
    case WM_CHAR:
      if (map_mode) TMapPtr->CharInput(wParam);
      return 0;
    case WM_MOUSEMOVE:
      position();
      if (map_mode && TMapPtr->Mode == MAPMODE_GAME) TMapPtr->MouseMove(MouseX, MouseY);
      return 0;
    case WM_LBUTTONDOWN:
      position();
      LButtonDown = 1;
      if (GameMode == MODE_TITLE && TitlePtr) {
        TitlePtr->LButtonDown(MouseX, MouseY);
      } else if (map_mode) {
        TMapPtr->LButtonDown(MouseX, MouseY);
      }
      return 0;
    case WM_LBUTTONUP:
      position();
      LButtonDown = 0;
      if (GameMode == MODE_TITLE && TitlePtr) {
        TitlePtr->LButtonUp(MouseX, MouseY);
        TakeTitleResult();
      } else if (map_mode) {
        TMapPtr->LButtonUp(MouseX, MouseY);
      } else if (GameMode == MODE_MOVIE && MovieStep < 5) {
        SkipMovie();
      }
      return 0;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
      position();
      return 0;
    case WM_RBUTTONDOWN:
      position();
      RButtonDown = 1;
      if (map_mode && TMapPtr->Mode == MAPMODE_GAME) TMapPtr->RButtonDown(MouseX, MouseY);
      return 0;
    case WM_RBUTTONUP:
      position();
      RButtonDown = 0;
      if (GameMode == MODE_TITLE && TitlePtr) {
        TitlePtr->RButtonUp(MouseX, MouseY);
      } else if (map_mode) {
        TMapPtr->RButtonUp(MouseX, MouseY);
      } else if (GameMode == MODE_MOVIE && MovieStep < 5) {
        SkipMovie();
      }
      return 0;
    case WM_MOUSEWHEEL:
      MouseWheel = wParam;
      position();
      return 0;
    case WM_MOVIENOTIFY:
      if (DXShow) DXShow->HandleMovieEvent();
      return 0;
    case WM_SOUNDNOTIFY:
      if (DXShow) DXShow->HandleSoundEvent();
      return 0;
    default:
      return 0;
  }
}
