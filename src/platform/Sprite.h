#pragma once
// The D3DX sprite object: rectangles of textures drawn through a 4x4 matrix (scale on the
// diagonal, translation in the last row), each texel multiplied by a colour and blended by its
// alpha. It lives in device memory, so it is let go before a device reset and rebuilt after.
#include "platform/D3DTypes.h"
#include "platform/RenderDevice.h"

namespace platform {

class Texture;

class Sprite final : public DeviceResource {
 public:

  HRESULT Begin();
  // `src` null means the whole texture; `m` null means identity.
  HRESULT DrawTransform(const Texture* texture, const RECT* src, const D3DMATRIX* m,
                        uint32_t colour);
  HRESULT End();
  HRESULT OnLostDevice() override;
  bool InBatch() const { return begun_; }

 private:
  friend HRESULT D3DXCreateSprite(RenderDevice* device, Sprite** out);
  explicit Sprite(RenderDevice* device) : DeviceResource(device) {}
  bool begun_ = false;
};

HRESULT D3DXCreateSprite(RenderDevice* device, Sprite** out);

}  // namespace platform
