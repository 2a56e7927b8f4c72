/*
 * Drawing primitives over the one device. Sprites are placed by a translation matrix and can be
 * scaled to a size. Solid boxes are made by stretching one cell of the cursor sheet tinted with
 * the colour. Quads and flat triangles are drawn in the device's centred coordinates, and a timed
 * full-screen colour fade is kept here too. Screen points, with the origin top-left and y down,
 * become device points as x − 400 and 300 − y, matching the centred 800 × 600 projection.
 */
#include "gfx/Draw.h"

#include <utility>

#include "gfx/Device.h"
#include "platform/Clock.h"

using namespace platform;

FadeState Fade;

void DrawSprite(float x, float y, const Texture* texture, const RECT* src, uint32_t colour) {
  if (!SpritePtr || !texture) return;
  D3DMATRIX m = IdentityMatrix();
  // The last row of the matrix holds the translation, so the sprite's top-left lands at (x, y).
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
  // An empty source rectangle would divide by zero in the scale below.
  if (r.right == r.left || r.bottom == r.top) return;
  D3DMATRIX m = IdentityMatrix();
  // The scale is the target size over the cell size; a menu box 196 wide from a 24-wide cell gives
  // 196 / 24 ≈ 8.17.
  m.m[0][0] = width / static_cast<float>(r.right - r.left);
  m.m[1][1] = height / static_cast<float>(r.bottom - r.top);
  m.m[3][0] = x;
  m.m[3][1] = y;
  SpritePtr->DrawTransform(texture, &r, &m, colour);
}

void DrawColourBox(float x, float y, float width, float height, uint32_t colour) {
  // The sheet cell from (12, 108) to (36, 132) is stretched to the box and tinted by `colour`, so
  // solid boxes need no texture of their own.
  const RECT white{12, 108, 36, 132};
  DrawSpriteScaled(x, y, width, height, CursorTexture, &white, colour);
}

void DrawTexQuad(float x0, float y0, float x1, float y1, float z, uint32_t colour, Texture* texture,
                 const float uv[4]) {
  if (!pd3dDevice) return;
  // Only quads lying entirely off the 800 × 600 screen are skipped; a quad that is partly on it is
  // drawn whole and cut by the device.
  if (x0 >= 800 || y0 >= 600 || x1 < 0 || y1 < 0) return;
  // Strip order is top-left, top-right, bottom-left, bottom-right; uv[0], uv[1] is the top-left
  // texture corner and uv[2], uv[3] the bottom-right.
  const QuadVertex v[4] = {{x0 - 400, 300 - y0, z, colour, uv[0], uv[1]},
                           {x1 - 400, 300 - y0, z, colour, uv[2], uv[1]},
                           {x0 - 400, 300 - y1, z, colour, uv[0], uv[3]},
                           {x1 - 400, 300 - y1, z, colour, uv[2], uv[3]}};
  pd3dDevice->SetTexture(0, texture);
  pd3dDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(QuadVertex));
}

void DrawTexQuadFull(float x0, float y0, float x1, float y1, float z, uint32_t colour,
                     Texture* texture) {
  const float uv[4] = {0, 0, 1, 1};
  DrawTexQuad(x0, y0, x1, y1, z, colour, texture, uv);
}

void DrawColourTriangle(float x0, float y0, float x1, float y1, float x2, float y2, float z,
                        uint32_t colour) {
  if (!pd3dDevice) return;
  // The device culls one winding; a flat shape on the screen has no back to hide, so the
  // corners are put in the order it keeps (clockwise on the screen) whatever order they came in.
  if ((x1 - x0) * (y2 - y0) - (y1 - y0) * (x2 - x0) < 0) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const QuadVertex v[3] = {{x0 - 400, 300 - y0, z, colour, 0, 0},
                           {x1 - 400, 300 - y1, z, colour, 0, 0},
                           {x2 - 400, 300 - y2, z, colour, 0, 0}};
  pd3dDevice->SetTexture(0, nullptr);
  pd3dDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(QuadVertex));
}

void StartFade(int red, int green, int blue, int direction, uint32_t duration_ms) {
  Fade.start = GetTickCount();
  Fade.red = static_cast<uint8_t>(red);
  Fade.green = static_cast<uint8_t>(green);
  Fade.blue = static_cast<uint8_t>(blue);
  // A zero duration would divide by zero: it finishes at once instead.
  Fade.duration = duration_ms ? duration_ms : 1;
  Fade.direction = direction <= 0 ? -1 : 1;
  Fade.state = 0;
}

bool FadeAlpha(uint32_t now, int* alpha) {
  if (Fade.state == -1) return false;
  // Unsigned subtraction stays right across a wrap of the tick count. With a duration of 1000 and
  // 500 ms elapsed, t = 500 × 255 / 1000 = 127, so alpha is 127 fading in and 128 fading out.
  uint64_t t = static_cast<uint64_t>(now - Fade.start) * 255u / Fade.duration;
  // Once the time has run out, the state becomes 1 and alpha stays at its end value. Since only
  // state −1 stops drawing, a finished fade keeps covering the screen with its end colour.
  if (t >= 256) {
    Fade.state = 1;
    t = 255;
  }
  *alpha = Fade.direction == 1 ? static_cast<int>(t) : 255 - static_cast<int>(t);
  return true;
}

void DrawFade() {
  int alpha = 0;
  if (!FadeAlpha(GetTickCount(), &alpha)) return;
  // The fade colour is packed as ARGB, with alpha in the top byte.
  DrawColourBox(0, 0, 800, 600,
                static_cast<uint32_t>(alpha) << 24 | static_cast<uint32_t>(Fade.red) << 16 |
                    static_cast<uint32_t>(Fade.green) << 8 | Fade.blue);
}
