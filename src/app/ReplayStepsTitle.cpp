// Saving and continuing: leaving the game for the title (which saves it), and continuing from
// the title with the hero last played.
#include <algorithm>

#include "app/ReplaySteps.h"
#include "app/Shell.h"
#include "data/CharPoints.h"
#include "data/GameSession.h"
#include "map/Map.h"
#include "platform/KeyCodes.h"
#include "platform/Messages.h"
#include "script/Script.h"
#include "ui/Panel.h"
#include "ui/Title.h"
#include "ui/TitleMenu.h"

using namespace platform;  // the window messages

namespace replay {
namespace {

// Integer centre of a title box, rounded down: left 100 and right 201 give x 150.
Point Middle(const title::Box& b) {
  return {(b.left + b.right) / 2, (b.top + b.bottom) / 2};
}

// The option panel's button that leaves for the title.
constexpr Point kLeaveButton{398, 553};

}  // namespace

// Opens the option panel with T, clicks the leave button as a press and then a release on the next
// phase, and succeeds only if a "save" event came before the title appeared.
bool Save(Turn& t) {
  if (t.phase == 4 && t.shell.Title()) {
    if (t.EventSince("save")) return true;
    return t.Fail("reached the title without a save");
  }
  // This time limit also covers the frames between the map going and the title coming, when the
  // code below just waits with no map.
  if (t.spent > 30000) return t.Fail("did not reach the title");
  if (!t.map) return false;
  const TMAP& map = *t.map;
  switch (t.phase) {
    case 0:
      if (map.Script.State != SCRIPT_IDLE || map.SubState != SUB_FREE) return false;
      // A panel that is already open gets no T, since pressing T might close it; phase 1 still
      // sends the release.
      if (map.Panels.OpenType() != PANEL_OPTION) KeyDown(t.host, DIK_T);
      return t.To(1);
    case 1:
      KeyUp(t.host, DIK_T);
      return t.To(2);
    case 2:
      if (map.Panels.OpenType() != PANEL_OPTION || t.frames < 2) return false;
      PostMouse(t.host, WM_LBUTTONDOWN, kLeaveButton);
      return t.To(3);
    case 3:
      PostMouse(t.host, WM_LBUTTONUP, kLeaveButton);
      return t.To(4);
    default:
      return false;  // the map goes; the title is the next step's business
  }
}

bool Continue(Turn& t) {
  TTitle* title = t.shell.Title();
  if (t.spent > 30000)
    return t.Fail(title ? "did not start the game from the title" : "found no title");
  // Requiring phase 1 or later stops a map that was loaded before the click from counting as
  // success.
  if (t.phase >= 1 && t.map && t.map->MapName()[0] != 0 && t.map->Floor.Loaded()) return true;
  if (!title) return false;
  const title::TitleMenu& m = title->Menu;
  if (m.Dialog == title::kNoSaveNotice) return t.Fail("was told there is no save to continue");
  // HeroIndex picks one of two boxes; a value outside 0..1 is clamped, so 5 picks box 1.
  const int hero = std::clamp(t.game.HeroIndex, 0, 1);
  const Point button{title::MainButtonX(title::kContinue) + 90, title::kMainButtonY + 16};
  const Point pick = Middle(title::kHeroBox[hero]);
  const Point confirm = Middle(title::kConfirmBox[hero]);
  switch (t.phase) {
    case 0:
      // The click waits until the menu has stopped sliding and ten frames have passed in this
      // phase.
      if (m.Screen != title::kMainMenu || m.Slide != title::kStill || t.frames < 10) return false;
      PostMouse(t.host, WM_LBUTTONDOWN, button);
      return t.To(1);
    case 1:
      PostMouse(t.host, WM_LBUTTONUP, button);
      return t.To(2);
    case 2:
      if (m.Screen != title::kContinueWindow || m.Slide != title::kStill) return false;
      PostMouse(t.host, WM_LBUTTONDOWN, pick);
      return t.To(3);
    case 3:
      PostMouse(t.host, WM_LBUTTONUP, pick);
      return t.To(4);
    case 4:
      if (t.frames < 5) return false;
      PostMouse(t.host, WM_LBUTTONDOWN, confirm);
      return t.To(5);
    case 5:
      PostMouse(t.host, WM_LBUTTONUP, confirm);
      return t.To(6);
    // Once the confirm button is released, only the map check above or the time limit ends the
    // step.
    default:
      return false;
  }
}

}  // namespace replay
