#pragma once
// The drawing primitives in screen pixels, between the frame's sprite Begin and End.
#include <cstdint>

#include "platform/D3DTypes.h"
#include "platform/Texture.h"

// The source rectangle (null: the whole texture) unscaled with its top-left at (x, y), each
// texel multiplied by the colour.
void DrawSprite(float x, float y, const platform::Texture* texture, const platform::RECT* src,
                uint32_t colour);
// As DrawSprite, the rectangle stretched to width x height.
void DrawSpriteScaled(float x, float y, float width, float height, const platform::Texture* texture,
                      const platform::RECT* src, uint32_t colour);
// A solid box of the colour, blended by its alpha (the cursor sheet's white patch, stretched).
void DrawColourBox(float x, float y, float width, float height, uint32_t colour);
// A textured quad through the device: uv holds left u, top v, right u, bottom v. Nothing is
// drawn when the quad lies wholly left of, above, right of or below the screen.
void DrawTexQuad(float x0, float y0, float x1, float y1, float z, uint32_t colour,
                 platform::Texture* texture, const float uv[4]);
void DrawTexQuadFull(float x0, float y0, float x1, float y1, float z, uint32_t colour,
                     platform::Texture* texture);
void DrawColourTriangle(float x0, float y0, float x1, float y1, float x2, float y2, float z,
                        uint32_t colour);

// The screen fade: state −1 idle, 0 running, 1 finished.
struct FadeState {
  int state = -1;
  uint32_t start = 0;
  uint32_t duration = 1;
  int direction = 1;
  uint8_t red = 0, green = 0, blue = 0;
};
extern FadeState Fade;
// Fades to the colour (direction > 0) or from it (direction <= 0) over `duration_ms`.
void StartFade(int red, int green, int blue, int direction, uint32_t duration_ms);
// The fade's alpha now, and whether it is drawn at all.
bool FadeAlpha(uint32_t now, int* alpha);
void DrawFade();
