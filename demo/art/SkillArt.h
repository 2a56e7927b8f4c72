#pragma once
// The skill panel's pictures, painted procedurally: for each hero the four panel sheets
// "cha00N_skill_panel_01" to "_04" (the side columns, the middle of the tree, the value box and
// the pressed tabs; the styles page's pieces and the weapon style emblems), and the three skill
// icon sheets "skill_icon_01" (learned), "_02" (pressed) and "_03" (not learned) with the hot-key
// badges F1-F8.
#include <vector>

#include "art/PanelArt.h"

namespace demo {

std::vector<PanelPicture> DrawSkillArt();

}  // namespace demo
