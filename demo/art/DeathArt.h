#pragma once
// The death screen's pictures: "DeadMask", a dark red veil laid over the whole world, and
// "DeadMenu", the two choices (back to town, back to the title) as banners the engine cuts from
// rows 44-146 and 160-263 and slides in from either side.
#include <vector>

#include "art/PanelArt.h"

namespace demo {

std::vector<PanelPicture> DrawDeathArt();

}  // namespace demo
