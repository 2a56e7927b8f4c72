#pragma once
// "Talk.tga": the talk window in its two shapes (a parchment bubble whose pointer ends over the
// speaker's head), the scroll window in two pieces (text page with its scroll bar; portrait
// frame with its close button) and the pressed and lit buttons, at the places the engine cuts
// them from.
#include "art/Canvas.h"

namespace demo {

Canvas DrawTalkSheet();

}  // namespace demo
