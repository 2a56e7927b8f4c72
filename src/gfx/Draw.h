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
