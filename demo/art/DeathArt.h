#pragma once
// The death screen's pictures: "DeadMask", a dark red veil laid over the whole world, and
// "DeadMenu", the two choices (back to town, back to the title) as banners the engine cuts from
// rows 44-146 and 160-263 and slides in from either side.
#include <vector>

#include "art/PanelArt.h"
#include "art/PictureWords.h"

namespace demo {

// With the root's words, or another language's (DeadMenu holds the words).
std::vector<PanelPicture> DrawDeathArt(const PictureWords& words = kPictureWords[0]);

}  // namespace demo
