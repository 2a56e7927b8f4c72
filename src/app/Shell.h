#pragma once
// The process: the game window, the message loop, the game mode and the objects each mode
// owns, started and torn down in a fixed order.
#include <cstdint>
#include <string>

#include "audio/DXShow.h"
#include "audio/SoundBank.h"
#include "data/CharPoints.h"
#include "gfx/Cursor.h"
#include "platform/Host.h"
#include "platform/Mouse.h"

class DXSHOW;
class TTitle;
class TMAP;

constexpr int MODE_MOVIE = 10000;
constexpr int MODE_TITLE = 1000;
constexpr int MODE_MAP = 4000;

extern int GameMode;   // 0 until the first movie starts
extern int MovieStep;  // 0 to 6, never reset
extern std::string MediaRoot;
extern TTitle* TitlePtr;
extern TMAP* TMapPtr;

struct GameSession;

// Starts every subsystem; the shell plays `game` until ShutdownAll, and its owner keeps it.
void SetupAll(GameSession& game);
void ShutdownAll();
void RenderFrame();
void SetupTitleMode();
void SetupMapMode(const char* map_name, int x, int y);
int SetupVideoMode(const std::string& path, int scaled, int width, int height);
void NextMovie();
void SkipMovie();
void MovieIdle();
// The screen the movie player draws on: the render device's back buffer, presented per frame.
MovieScreen& DeviceMovieScreen();

// Starts a game as the title screen's result asks (1 continue, 2 new game, 3 quit).
void StartGame(int result);
// After a left button release in title mode: the chosen hero becomes HeroIndex and the title's
// result, if any, starts the game or ends the program.
void TakeTitleResult();

// The window is asked to close: true when nothing would be lost. Otherwise the editor (also one
// waiting behind a game started from it) asks its user, and ends the program itself if told to.
bool WindowMayClose();

// The window procedure: every message the loop takes goes through here.
uint32_t WindowProc(platform::Host* window, uint32_t message, uint32_t wParam, uint32_t lParam);

// Runs until WM_QUIT; returns its exit code.
int MessageLoop(platform::Host* window);
