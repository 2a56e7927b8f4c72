/*
 * Draws one 48 × 48 cell of the cursor sheet at the mouse. A cell in the row at y = 144 is shifted
 * up and left by 24 pixels, so its centre sits on the point.
 */
#include "gfx/Cursor.h"

#include "gfx/Device.h"
#include "gfx/Draw.h"

int CursorShow = 1;
int CursorCellX = 0;
int CursorCellY = 0;

void DrawCursor(int mouse_x, int mouse_y) {
  if (!CursorTexture) return;
  platform::RECT cell;
  cell.left = CursorCellX;
  cell.top = CursorCellY;
  cell.right = CursorCellX + 48;
  cell.bottom = CursorCellY + 48;
  const bool centred = CursorCellY == 144;
  const float x = static_cast<float>(centred ? mouse_x - 24 : mouse_x);
  const float y = static_cast<float>(centred ? mouse_y - 24 : mouse_y);
  DrawSprite(x, y, CursorTexture, &cell, 0xFFFFFFFFu);
}
