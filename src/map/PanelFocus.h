#pragma once
// The map's panels worked without a mouse: the talk window's choice, the death menu and the one
// open panel (bag, shop, skills, quest log, options) offer their places to one ui::Selection;
// the direction presses move it and confirm or the other button press there as the mouse
// would, through the map's own click handlers, so that the panels keep one set of rules.
#include <string>
#include <vector>

#include "platform/Controls.h"
#include "platform/PadCodes.h"
#include "ui/Selection.h"

class TMAP;

class PanelFocus {
 public:
  // The focus's owners, also the --state panel names' index.
  enum Owner : int { kNone = -1, kTalk, kDeath, kBag, kShop, kSkill, kQuest, kOption, kControls };

  // Who takes the panel presses now, after the spots are offered afresh (once a frame that
  // has presses: the skill panel's are sampled from its hit test); kNone lets the map have
  // them.
  Owner Refresh(TMAP& map);
  // A press met while Refresh gave an owner: true when used up.
  bool Press(TMAP& map, ui::Nav nav);
  // Once a frame: the mouse's motion hides the selection.
  void Frame(const TMAP& map);
  void Draw() const { sel_.Draw(); }

  // The --state value: null or {"panel", "item", "x", "y" (the focused place's middle),
  // "shown", "holding"}.
  std::string StateJson() const;

 private:
  static Owner OwnerNow(const TMAP& map);
  static std::vector<ui::Spot> SpotsOf(const TMAP& map, Owner owner);
  void Confirm(TMAP& map, const ui::Spot& at);
  void Other(TMAP& map, const ui::Spot& at);
  void Cancel(TMAP& map);
  void Point(TMAP& map, const ui::Spot& at);

  ui::Selection sel_;
  // A bag item lifted by confirm and not yet placed: the next confirm releases it.
  bool holding_ = false;
};
