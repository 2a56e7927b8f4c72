#include "gfx/Draw.h"

#include "gfx/Device.h"

using namespace platform;

void DrawSprite(float x, float y, const Texture* texture, const RECT* src, uint32_t colour) {
  if (!SpritePtr || !texture) return;
  D3DMATRIX m = IdentityMatrix();
  m.m[3][0] = x;
  m.m[3][1] = y;
  SpritePtr->DrawTransform(texture, src, &m, colour);
}

void DrawSpriteScaled(float x, float y, float width, float height, const Texture* texture,
                      const RECT* src, uint32_t colour) {
  if (!SpritePtr || !texture) return;
  RECT r;
  if (src) {
    r = *src;
  } else {
    r.right = static_cast<int32_t>(texture->Width());
    r.bottom = static_cast<int32_t>(texture->Height());
  }
  if (r.right == r.left || r.bottom == r.top) return;
  D3DMATRIX m = IdentityMatrix();
  m.m[0][0] = width / static_cast<float>(r.right - r.left);
  m.m[1][1] = height / static_cast<float>(r.bottom - r.top);
  m.m[3][0] = x;
  m.m[3][1] = y;
  SpritePtr->DrawTransform(texture, &r, &m, colour);
}
