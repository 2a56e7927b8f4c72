#pragma once
// The game state as one JSON object, for headless runs, tests and people checking a run.
#include <string>

struct GameSession;

std::string GameStateJson(GameSession& game);
