#pragma once
#include "art/Canvas.h"

namespace demo {
// The cursor sheet "Data\Panel\Cursor.TGA": 48 × 48 cells of pointers and the little pieces of
// panel art the engine cuts from it.
Canvas DrawCursorSheet();
}  // namespace demo
