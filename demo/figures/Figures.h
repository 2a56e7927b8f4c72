#pragma once
// The demo's animation files, from the catalogue: demo/catalogue/Figures.txt (each figure's
// look and action groups), Actions.txt (the groups) and Effects.txt (the effects' actions).
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "anim/AnmFile.h"

namespace demo {

// One animation file still to draw. Drawing is the slow part, and each file is drawn on its
// own, so the files can be drawn side by side.
struct FigureJob {
  std::string name;  // without ".Anm"
  std::function<AnmFileSpec()> draw;
};

// Every animation file the catalogue in `dir` describes. False, with "File.txt:LINE: reason"
// messages in `errors`, when the catalogue is wrong; the files whose lines are sound are still
// given.
bool DemoFigures(const std::filesystem::path& dir, std::vector<FigureJob>& out,
                 std::vector<std::string>& errors);

}  // namespace demo
