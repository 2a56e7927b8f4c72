#pragma once
// The demo's animation files: figures posed by joint angles and drawn by a tiny renderer of
// shaded spheres and capsules seen from the game's three-quarter view, in eight headings, with
// shadow frames; effects drawn in 2D.
#include <string>
#include <utility>
#include <vector>

#include "anim/AnmFile.h"

namespace demo {
// Every animation file, by name (without ".Anm").
std::vector<std::pair<std::string, AnmFileSpec>> DemoFigures();
}  // namespace demo
