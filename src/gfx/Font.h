#pragma once
// Fonts as the panels describe them: a size in tenths of a pixel, style flags, the face
// "細明體" and the Big5 character set.
#include <cstdint>

#include "platform/Font.h"

using platform::LOGFONTA;

// "細明體" in Big5.
extern const char kMingFace[];

// Fills a LOGFONT: height −round(|size| / 10), width likewise (0 stays 0); weight from flag bit 0
// (flags >> 4, or 700 when that is 0); italic, underline and strike-out from bits 1 to 3.
void MakeLogFont(LOGFONTA* lf, const char* face, int width, int size, int flags);

// A font of the game's face at the size and flags, or null when there is none.
platform::Font* CreateGameFont(int size, int flags);
void ReleaseFont(platform::Font** slot);

// Text drawn twice: in the shadow colour one pixel right and down, then in the main colour.
void DrawShadowText(platform::Font* font, const char* text, const platform::RECT& rect,
                    uint32_t format, uint32_t colour, uint32_t shadow);
