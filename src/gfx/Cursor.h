#pragma once
// The mouse cursor drawn by the frame: which 48 x 48 cell of the cursor sheet to draw, chosen
// each frame by the mode object. The row whose top is at y = 144 holds the cursors whose hot
// spot is their centre; all other cells have it at their top-left corner.
#include <cstdint>

extern int CursorShow;
extern int CursorCellX;
extern int CursorCellY;

// Draws the chosen cell at the mouse position (the frame's cursor step).
void DrawCursor(int mouse_x, int mouse_y);
