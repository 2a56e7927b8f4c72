#pragma once
// The map-mode object: alive only in map mode, it owns everything of the loaded map and runs
// the game (Mode 0) or the map editor (Mode 1); Mode 99 is a game about to start, which becomes
// game mode at its next frame.
#include <cstdint>
#include <string>

constexpr int MAPMODE_GAME = 0;
constexpr int MAPMODE_EDITOR = 1;
constexpr int MAPMODE_STARTING = 99;

class TMAP {
 public:
  // A null name makes the editor's empty map.
  explicit TMAP(const char* map_name);
  ~TMAP();
  TMAP(const TMAP&) = delete;
  TMAP& operator=(const TMAP&) = delete;

  // One frame of the current mode.
  void Show();
  void LButtonDown(int x, int y);
  void LButtonUp(int x, int y);
  void RButtonDown(int x, int y);
  void RButtonUp(int x, int y);
  void MouseMove(int x, int y);
  void CharInput(uint32_t ch);
  void OnLostDevice();
  void OnResetDevice();

  int Mode = MAPMODE_GAME;
  // What the game is doing; -1 and -2 return to the title screen, -3 ends the game.
  int SubState = 0;
  int WorldActive = 1;
  int HeroIndex = 0;
  std::string MapName;
  uint32_t Now = 0;
};
