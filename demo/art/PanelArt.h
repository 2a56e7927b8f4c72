#pragma once
// The game panels' pictures, painted procedurally: the main panel sheet "panel01" with its
// three orbs "panel01_3" (life), "panel01_4" (mana) and "panel01_5" (life while poisoned), the
// quest log "Quest", the options "option" and the digit
// strip "SoundNum".
#include <cstdint>
#include <string>
#include <vector>

namespace demo {

struct PanelPicture {
  std::string name;  // file name under Data\Panel
  int width = 0, height = 0;
  std::vector<uint32_t> argb;
  bool sixteen_bit = false;  // stored with one bit of alpha, as the panel loads it
};

std::vector<PanelPicture> DrawPanelArt();

}  // namespace demo
