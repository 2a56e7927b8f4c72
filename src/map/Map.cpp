#include "map/Map.h"

#include "platform/Clock.h"

// The map's floor, figures, scripts and panels come with the map work; until then map mode
// keeps its modes and sub-state and draws the frame's background and cursor only.
TMAP::TMAP(const char* map_name) : MapName(map_name ? map_name : "") {}
TMAP::~TMAP() = default;

void TMAP::Show() {
  Now = GetTickCount();
  if (Mode == MAPMODE_STARTING) Mode = MAPMODE_GAME;
}

void TMAP::LButtonDown(int, int) {}
void TMAP::LButtonUp(int, int) {}
void TMAP::RButtonDown(int, int) {}
void TMAP::RButtonUp(int, int) {}
void TMAP::MouseMove(int, int) {}
void TMAP::CharInput(uint32_t) {}
void TMAP::OnLostDevice() {}
void TMAP::OnResetDevice() {}
