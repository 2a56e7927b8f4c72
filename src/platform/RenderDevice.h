#pragma once
// A Direct3D 8 device in software: one 800 x 600 ARGB8888 back buffer with a D16 depth buffer,
// the render states, transforms and texture stage the engine uses, triangle strips of the one
// vertex format, and the lost / not-reset / reset cycle of a full-screen device. Present hands the
// finished picture to the window (or keeps it, headless).
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "platform/D3DTypes.h"
#include "platform/Host.h"
#include "platform/Raster.h"

namespace platform {

class Texture;
class RenderDevice;

// Objects that live in device memory (the sprite object, fonts) and must be let go before a
// Reset (OnLostDevice) and rebuilt after it (OnResetDevice).
class DeviceResource {
 public:
  explicit DeviceResource(RenderDevice* device);
  virtual ~DeviceResource();
  DeviceResource(const DeviceResource&) = delete;
  DeviceResource& operator=(const DeviceResource&) = delete;

  // Let go before the device's Reset, and rebuilt after it.
  virtual HRESULT OnLostDevice();
  virtual HRESULT OnResetDevice();
  // The device is being destroyed before the object.
  void DeviceGone() { device_ = nullptr; }

 protected:
  RenderDevice* device_;
  bool lost_ = false;
};

struct DeviceStats {
  uint64_t primitives = 0;    // triangles submitted through DrawPrimitiveUP
  uint64_t sprite_draws = 0;  // sprite rectangles drawn
  uint64_t rect_quads = 0;    // pairs of triangles drawn as one screen-aligned rectangle
  uint64_t pixels = 0;        // pixels written
  uint64_t presents = 0;
  uint64_t resets = 0;
};

// The states the sprite object draws in, whatever the device's are.
const PixelState& SpriteState();

class Direct3D {
 public:
  explicit Direct3D(Host* host) : host_(host) {}
  uint32_t GetAdapterModeCount(uint32_t adapter) const;
  HRESULT EnumAdapterModes(uint32_t adapter, uint32_t mode, D3DDISPLAYMODE* out) const;
  // Creates the device on the host window. Type HAL presents through the accelerated path, REF
  // through the plain window surface; either fails when the host cannot make that path.
  HRESULT CreateDevice(uint32_t adapter, uint32_t type, Host* focus, uint32_t behaviour,
                       D3DPRESENT_PARAMETERS* params, RenderDevice** out);

 private:
  Host* host_;
};
// Direct3DCreate8: null for any SDK version other than the one the engine was built against,
// or with no host.
Direct3D* Direct3DCreate8(uint32_t sdk_version, Host* host);

class RenderDevice {
 public:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 600;

  RenderDevice(Host* host, std::unique_ptr<PresentTarget> target,
               const D3DPRESENT_PARAMETERS& params);
  ~RenderDevice();
  RenderDevice(const RenderDevice&) = delete;
  RenderDevice& operator=(const RenderDevice&) = delete;

  HRESULT TestCooperativeLevel() const;
  HRESULT Reset(D3DPRESENT_PARAMETERS* params);
  HRESULT Clear(uint32_t count, const RECT* rects, uint32_t flags, uint32_t colour, float z,
                uint32_t stencil);
  HRESULT BeginScene();
  HRESULT EndScene();
  HRESULT Present(const RECT* src, const RECT* dst, void* window, const void* dirty);

  HRESULT SetViewport(const D3DVIEWPORT8* vp);
  HRESULT GetViewport(D3DVIEWPORT8* vp) const;
  HRESULT SetTransform(uint32_t state, const D3DMATRIX* m);
  HRESULT GetTransform(uint32_t state, D3DMATRIX* m) const;
  HRESULT SetRenderState(uint32_t state, uint32_t value);
  HRESULT GetRenderState(uint32_t state, uint32_t* value) const;
  HRESULT SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value);
  HRESULT SetTexture(uint32_t stage, Texture* texture);
  HRESULT SetVertexShader(uint32_t fvf);
  HRESULT DrawPrimitiveUP(uint32_t type, uint32_t count, const void* data, uint32_t stride);
  HRESULT ShowCursor(bool show);
  // Textures are created in the managed pool: they belong to no device and survive resets.
  HRESULT CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                        uint32_t format, uint32_t pool, Texture** out);

  // The window was minimised or lost focus (device lost), or came back (device can be reset).
  void NotifyLost();
  void NotifyRestored();

  // Sprite drawing, used by the sprite object: the source rectangle scaled by (sx, sy) at
  // (tx, ty) in the sprite object's own states (SpriteState).
  HRESULT DrawSpriteRect(const Texture* texture, const RECT& src, double tx, double ty, double sx,
                         double sy, uint32_t colour);
  // Arbitrary affine sprite (rotation or mirroring), through the triangle path.
  HRESULT DrawSpriteQuad(const Texture* texture, const RECT& src, const D3DMATRIX& m,
                         uint32_t colour);

  // A coverage mask in a solid colour (glyphs of the font object), blended like sprites.
  HRESULT DrawMask(const uint8_t* mask, int w, int h, int x, int y, uint32_t colour,
                   const RECT& clip);

  void AddResource(DeviceResource* r, bool live);
  void RemoveResource(DeviceResource* r);
  void SetResourceLive(DeviceResource* r, bool live);

  const uint32_t* Framebuffer() const { return colour_.data(); }
  uint32_t* MutableFramebuffer() { return colour_.data(); }
  const uint16_t* DepthBuffer() const { return depth_.data(); }
  int Pitch() const { return kWidth; }
  bool InScene() const { return in_scene_; }
  // Off: clears and draws are accepted and checked as usual but write no pixels, for frames no
  // one will see. The framebuffer keeps what it last held.
  void SetComposing(bool on) { composing_ = on; }
  bool Composing() const { return composing_; }
  const DeviceStats& Stats() const { return stats_; }
  const D3DPRESENT_PARAMETERS& PresentParams() const { return params_; }

 private:
  enum class State { kOk, kLost, kNotReset };
  void SetDefaultStates();
  RasterTarget Target(bool with_depth);
  bool Drawable() const { return state_ == State::kOk && in_scene_; }
  ScreenVertex ToScreen(const QuadVertex& v) const;

  Host* host_;
  std::unique_ptr<PresentTarget> target_;
  D3DPRESENT_PARAMETERS params_;
  State state_ = State::kOk;
  bool in_scene_ = false;
  bool composing_ = true;
  std::vector<uint32_t> colour_;
  std::vector<uint16_t> depth_;

  D3DVIEWPORT8 viewport_;
  D3DMATRIX world_, view_, projection_;
  D3DMATRIX combined_;
  PixelState pixel_;
  bool lighting_ = true;
  uint32_t fvf_ = 0;
  Texture* texture_ = nullptr;
  std::set<DeviceResource*> resources_;
  std::set<DeviceResource*> live_resources_;
  RasterScratch scratch_;
  DeviceStats stats_;
};

}  // namespace platform
