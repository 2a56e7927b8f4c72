/*
 * Tracks the state of a sprite batch. Begin opens a batch, DrawTransform passes a textured
 * rectangle to the render device only inside one, End closes it, and a device loss drops any open
 * batch.
 */
#include "platform/Sprite.h"

#include "platform/Texture.h"

namespace platform {

HRESULT D3DXCreateSprite(RenderDevice* device, Sprite** out) {
  if (!device || !out) return D3DERR_INVALIDCALL;
  *out = new Sprite(device);
  return D3D_OK;
}

HRESULT Sprite::Begin() {
  if (!device_ || lost_ || begun_) return D3DERR_INVALIDCALL;
  begun_ = true;
  return D3D_OK;
}

HRESULT Sprite::End() {
  if (!begun_) return D3DERR_INVALIDCALL;
  begun_ = false;
  return D3D_OK;
}

HRESULT Sprite::DrawTransform(const Texture* texture, const RECT* src, const D3DMATRIX* m,
                              uint32_t colour) {
  if (!device_ || !begun_ || !texture) return D3DERR_INVALIDCALL;
  RECT r;
  if (src) {
    r = *src;
  } else {
    r.right = static_cast<int32_t>(texture->Width());
    r.bottom = static_cast<int32_t>(texture->Height());
  }
  const D3DMATRIX id = IdentityMatrix();
  const D3DMATRIX& t = m ? *m : id;
  // A matrix with no rotation or shear and positive scales draws as a scaled rectangle: 2 on the
  // diagonal and (10, 20) in the last row goes that way. Mirrored or rotated matrices go through
  // the general quad.
  const bool axis_aligned = t.m[0][1] == 0 && t.m[1][0] == 0;
  if (axis_aligned && t.m[0][0] > 0 && t.m[1][1] > 0)
    return device_->DrawSpriteRect(texture, r, t.m[3][0], t.m[3][1], t.m[0][0], t.m[1][1], colour);
  return device_->DrawSpriteQuad(texture, r, t, colour);
}

HRESULT Sprite::OnLostDevice() {
  begun_ = false;
  return DeviceResource::OnLostDevice();
}

}  // namespace platform
