#pragma once
// The world's rules as the fighting plays them: people and monsters set up from their rows and
// stepped each frame, the hero's strikes, skills and timed effects, kills and the death menu.
// The shell gives one to each map object it makes.
#include <memory>

#include "map/WorldRules.h"

std::unique_ptr<WorldRules> MakeCombatRules();
