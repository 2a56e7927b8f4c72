/*
 * Culls sprite records against an 800 by 600 screen and draws each one as a sprite, an additive
 * quad or a plain quad, chosen by DrawMode.
 */
#include "gfx/TObj.h"

#include "gfx/Device.h"
#include "gfx/Draw.h"

using namespace platform;

bool OnScreen(const TObj& o) {
  // Edges touching the screen count: ScreenX −40 with Width 40 ends at 0 and still passes.
  return o.ScreenX <= 799 && o.ScreenY <= 599 && o.ScreenX + o.Width >= 0 &&
         o.ScreenY + o.High >= 0 && o.Colour != 0;
}

void DrawTObj(const TObj& o) {
  if (!o.Texture) return;
  switch (o.DrawMode) {
    case 0:
      DrawSprite(static_cast<float>(static_cast<int>(o.ScreenX)),
                 static_cast<float>(static_cast<int>(o.ScreenY)), o.Texture, &o.Src, o.Colour);
      break;
    case 1:
      if (!pd3dDevice || !SpritePtr) return;
      // The sprite batch is ended so the blend states set here apply to the quad. Afterwards the
      // alpha blend states are set again and the batch resumes.
      SpritePtr->End();
      pd3dDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_INVDESTCOLOR);
      pd3dDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
      DrawTexQuad(o.ScreenX, o.ScreenY, o.ScreenX + o.Width - 0.5f, o.ScreenY + o.High - 0.5f, 1.0f,
                  o.Colour, o.Texture, o.UV);
      pd3dDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
      pd3dDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
      SpritePtr->Begin();
      break;
    case 2:
      DrawTexQuad(o.ScreenX, o.ScreenY, o.ScreenX + o.Width - 0.5f, o.ScreenY + o.High - 0.5f, 1.0f,
                  o.Colour, o.Texture, o.UV);
      break;
    default:
      break;
  }
}
