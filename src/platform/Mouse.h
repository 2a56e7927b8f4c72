#pragma once
// The mouse as the last mouse message left it, in screen pixels. The window procedure writes it;
// every mode, the map and the cursor read it.
#include <cstdint>

inline int MouseX = 0, MouseY = 0;
inline int LButtonDown = 0, RButtonDown = 0;
inline uint32_t MouseWheel = 0;
