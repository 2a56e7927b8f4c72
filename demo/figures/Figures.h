#pragma once
// The demo's animation files, from the catalogue: demo/catalogue/Figures.txt (each figure's
// look and action groups), Actions.txt (the groups) and Effects.txt (the effects' actions).
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "anim/AnmFile.h"

namespace demo {

// Every animation file, by name (without ".Anm"), made from the catalogue in `dir`. False,
// with "File.txt:LINE: reason" messages in `errors`, when the catalogue is wrong; the files
// whose lines are sound are still made.
bool DemoFigures(const std::filesystem::path& dir,
                 std::vector<std::pair<std::string, AnmFileSpec>>& out,
                 std::vector<std::string>& errors);

}  // namespace demo
