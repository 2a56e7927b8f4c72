#pragma once
// The demo's effects, drawn in 2D: sparks, floor glows, spell rings, comets, a wall of fire
// and the treasure box. The catalogue says which drawing each action uses and with what.
#include <string>
#include <vector>

#include "anim/AnmFile.h"
#include "figures/Renderer.h"

namespace demo {

// One action of an effect file, as the catalogue gives it.
struct EffectLine {
  int code = 0;
  std::string name;
  int dirs = 1, frames = 1;
  std::string draw;  // burst, glow, rune, comet, flame or chest
  Colour colour{1, 1, 1};
  std::vector<float> args;  // what the drawing takes beyond the colour
};

// False with the reason when the drawing is unknown or its numbers do not fit it.
bool CheckEffect(const EffectLine& e, std::string* why);
// The action's frames, for a line CheckEffect accepts.
AnmAction DrawEffect(const EffectLine& e);

}  // namespace demo
