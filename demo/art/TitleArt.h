#pragma once
// The title screen's two pictures, painted procedurally:
//  "main-01": the title painting (800 x 600), its bottom bar and, below row 600, the cells of
//             the main buttons and the dialog buttons;
//  "main-02": the hero selection window, its confirm buttons and the dialog frame.
// Both are stored with one bit of alpha and five bits a colour, as the screen loads them, so
// the colours are dithered here rather than banded by the loader.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "art/PictureWords.h"

namespace demo {

struct TitlePicture {
  std::string name;  // file name under Data\Panel
  int width = 0, height = 0;
  std::vector<uint32_t> argb;
};

// The pictures with the root's words; `words` picks another language's (main-01 holds words).
std::vector<TitlePicture> DrawTitleArt(const PictureWords& words = kPictureWords[0]);

}  // namespace demo
