/*
 * Implements the software Direct3D 8 device. Direct3DCreate8 makes a Direct3D object, and its
 * CreateDevice checks the adapter, back buffer size and device type before building a RenderDevice
 * on a present target from the host. The device holds colour and depth buffers together with
 * render, transform and texture state; Clear, DrawPrimitiveUP and the sprite and mask draws write
 * into those buffers through DrawTriangle, DrawQuad, DrawRect and DrawMask, and Present hands the
 * colour buffer to the target. NotifyLost moves the device from kOk to kLost, NotifyRestored moves
 * it on to kNotReset, and only Reset brings it back to kOk, which it refuses while any registered
 * DeviceResource is still live.
 */
#include "platform/RenderDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Texture.h"

namespace platform {

D3DMATRIX IdentityMatrix() {
  D3DMATRIX m;
  for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
  return m;
}

// Row-vector convention: a point times the result is transformed by a first, then by b, which is
// how SetTransform chains world, then view, then projection.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
  D3DMATRIX r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a.m[i][k] * b.m[k][j];
      r.m[i][j] = s;
    }
  return r;
}

// Left-handed orthographic projection: x in -w/2..w/2 maps to -1..1, and z maps through (z - zn) /
// (zf - zn), so zn = 0, zf = 10 sends z = 5 to 0.5.
D3DMATRIX* D3DXMatrixOrthoLH(D3DMATRIX* out, float w, float h, float zn, float zf) {
  *out = D3DMATRIX{};
  out->m[0][0] = 2.0f / w;
  out->m[1][1] = 2.0f / h;
  out->m[2][2] = 1.0f / (zf - zn);
  out->m[3][2] = zn / (zn - zf);
  out->m[3][3] = 1.0f;
  return out;
}

Direct3D* Direct3DCreate8(uint32_t sdk_version, Host* host) {
  // A mismatched version or a null host yields null rather than an error code; the object is made
  // with new and held nowhere else.
  if (sdk_version != D3D_SDK_VERSION || !host) return nullptr;
  return new Direct3D(host);
}

uint32_t Direct3D::GetAdapterModeCount(uint32_t adapter) const {
  // Only adapter 0 exists; every other index reports zero modes.
  return adapter == 0 ? static_cast<uint32_t>(host_->AdapterModes().size()) : 0;
}

HRESULT Direct3D::EnumAdapterModes(uint32_t adapter, uint32_t mode, D3DDISPLAYMODE* out) const {
  const auto modes = host_->AdapterModes();
  // The index is checked against the same copy it is read from and is zero-based, so with three
  // modes only 0 to 2 succeed.
  if (adapter != 0 || !out || mode >= modes.size()) return D3DERR_INVALIDCALL;
  out->Width = modes[mode].Width;
  out->Height = modes[mode].Height;
  out->RefreshRate = modes[mode].RefreshRate;
  out->Format = modes[mode].Format;
  return D3D_OK;
}

HRESULT Direct3D::CreateDevice(uint32_t adapter, uint32_t type, Host* focus, uint32_t,
                               D3DPRESENT_PARAMETERS* params, RenderDevice** out) {
  // Once out is known to be non-null it is set to null, so every later failure returns with *out
  // null.
  if (!out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  if (adapter != 0 || !params || !focus) return D3DERR_INVALIDCALL;
  // Only the fixed 800 x 600 back buffer can be created; other sizes give NOTAVAILABLE here,
  // whereas Reset rejects them as INVALIDCALL.
  if (params->BackBufferWidth != RenderDevice::kWidth ||
      params->BackBufferHeight != RenderDevice::kHeight)
    return D3DERR_NOTAVAILABLE;
  if (type != D3DDEVTYPE_HAL && type != D3DDEVTYPE_REF) return D3DERR_INVALIDCALL;
  // The device type is handed to the host as an int to pick the presentation path; a null target
  // means the host cannot make that path.
  auto target = focus->CreatePresentTarget(static_cast<int>(type));
  if (!target) return D3DERR_NOTAVAILABLE;
  *out = new RenderDevice(focus, std::move(target), *params);
  return D3D_OK;
}

RenderDevice::RenderDevice(Host* host, std::unique_ptr<PresentTarget> target,
                           const D3DPRESENT_PARAMETERS& params)
    : host_(host), target_(std::move(target)), params_(params) {
  // Colour starts opaque black and depth at the far value 0xFFFF, the same values Reset refills.
  colour_.assign(static_cast<size_t>(kWidth) * kHeight, 0xFF000000u);
  depth_.assign(static_cast<size_t>(kWidth) * kHeight, 0xFFFF);
  SetDefaultStates();
  // The host now points at this device; the destructor detaches it only if the host still points
  // here, so a device attached later is left alone.
  host_->AttachDevice(this);
}

RenderDevice::~RenderDevice() {
  // Resources can outlive the device; DeviceGone clears their back-pointer, so their destructors
  // and lost/reset handlers no longer call into this object.
  for (DeviceResource* r : resources_) r->DeviceGone();
  if (host_->AttachedDevice() == this) host_->AttachDevice(nullptr);
}

void RenderDevice::SetDefaultStates() {
  // The viewport covers the whole back buffer with depth 0..1, and with all three matrices
  // identity, combined_ is identity too.
  viewport_ = D3DVIEWPORT8{0, 0, kWidth, kHeight, 0.0f, 1.0f};
  world_ = view_ = projection_ = combined_ = IdentityMatrix();
  pixel_ = PixelState{};
  // Direct3D's defaults: depth test on when an automatic depth buffer exists, lighting on.
  pixel_.z_test = params_.EnableAutoDepthStencil != 0;
  pixel_.z_write = true;
  lighting_ = true;
  fvf_ = 0;
  texture_ = nullptr;
}

HRESULT RenderDevice::TestCooperativeLevel() const {
  switch (state_) {
    case State::kLost:
      return D3DERR_DEVICELOST;
    case State::kNotReset:
      return D3DERR_DEVICENOTRESET;
    default:
      return D3D_OK;
  }
}

void RenderDevice::NotifyLost() {
  state_ = State::kLost;
}

void RenderDevice::NotifyRestored() {
  // Only a lost device moves on; in kOk or kNotReset this changes nothing, and kNotReset still
  // needs a Reset.
  if (state_ == State::kLost) state_ = State::kNotReset;
}

HRESULT RenderDevice::Reset(D3DPRESENT_PARAMETERS* params) {
  if (!params) return D3DERR_INVALIDCALL;
  // A device still lost cannot be reset; Reset gets past here only after NotifyRestored has moved
  // it to kNotReset (or while it is already kOk).
  if (state_ == State::kLost) return D3DERR_DEVICELOST;
  // Like Direct3D: every object in device memory must have been let go first.
  if (!live_resources_.empty()) return D3DERR_INVALIDCALL;
  if (params->BackBufferWidth != kWidth || params->BackBufferHeight != kHeight)
    return D3DERR_INVALIDCALL;
  // Parameters are taken only after every check passes, so a refused Reset leaves the old ones in
  // place.
  params_ = *params;
  std::fill(colour_.begin(), colour_.end(), 0xFF000000u);
  std::fill(depth_.begin(), depth_.end(), 0xFFFF);
  SetDefaultStates();
  // Any open scene is abandoned, so drawing needs a fresh BeginScene.
  in_scene_ = false;
  state_ = State::kOk;
  ++stats_.resets;
  return D3D_OK;
}

HRESULT RenderDevice::Clear(uint32_t count, const RECT* rects, uint32_t flags, uint32_t colour,
                            float z, uint32_t) {
  // A lost or unreset device accepts Clear as a successful no-op, before any argument is checked.
  if (state_ != State::kOk) return D3D_OK;
  if (count > 0 && !rects) return D3DERR_INVALIDCALL;
  if ((flags & D3DCLEAR_ZBUFFER) && !params_.EnableAutoDepthStencil) return D3DERR_INVALIDCALL;
  // With composing off, the arguments above are still validated, but nothing is written.
  if (!composing_) return D3D_OK;
  // Depth is clamped to 0..1 and rounded to 16 bits: z = 0.5 gives 32767.5 + 0.5, which truncates
  // to 32768.
  const uint16_t zq = static_cast<uint16_t>(std::clamp(z, 0.0f, 1.0f) * 65535.0f + 0.5f);
  const int vx0 = static_cast<int>(viewport_.X), vy0 = static_cast<int>(viewport_.Y);
  const int vx1 = vx0 + static_cast<int>(viewport_.Width);
  const int vy1 = vy0 + static_cast<int>(viewport_.Height);
  // Each rectangle is first cut to the viewport; an inverted or empty result writes nothing
  // because the row loop does not run or the max(0, ...) width is zero. For example, left 700,
  // right 900 in the full viewport fills columns 700 to 799.
  auto fill = [&](int x0, int y0, int x1, int y1) {
    x0 = std::max(x0, vx0);
    y0 = std::max(y0, vy0);
    x1 = std::min(x1, vx1);
    y1 = std::min(y1, vy1);
    for (int y = y0; y < y1; ++y) {
      if (flags & D3DCLEAR_TARGET)
        std::fill_n(colour_.begin() + y * kWidth + x0, std::max(0, x1 - x0), colour);
      if (flags & D3DCLEAR_ZBUFFER)
        std::fill_n(depth_.begin() + y * kWidth + x0, std::max(0, x1 - x0), zq);
    }
  };
  // With no rectangles the whole viewport is cleared, not the whole buffer.
  if (count == 0) {
    fill(vx0, vy0, vx1, vy1);
  } else {
    for (uint32_t i = 0; i < count; ++i)
      fill(rects[i].left, rects[i].top, rects[i].right, rects[i].bottom);
  }
  return D3D_OK;
}

HRESULT RenderDevice::BeginScene() {
  // Scenes do not nest: a second BeginScene without EndScene fails.
  if (in_scene_) return D3DERR_INVALIDCALL;
  in_scene_ = true;
  return D3D_OK;
}

HRESULT RenderDevice::EndScene() {
  if (!in_scene_) return D3DERR_INVALIDCALL;
  in_scene_ = false;
  return D3D_OK;
}

HRESULT RenderDevice::Present(const RECT*, const RECT*, void*, const void*) {
  // Presenting inside an open scene is refused; both kLost and kNotReset report DEVICELOST, and
  // only successful presents are counted.
  if (in_scene_) return D3DERR_INVALIDCALL;
  if (state_ != State::kOk) return D3DERR_DEVICELOST;
  ++stats_.presents;
  // With no target the frame is counted and kept only in colour_; the pitch passed is the buffer
  // width in pixels.
  if (target_) target_->Show(colour_.data(), kWidth, kHeight, kWidth);
  return D3D_OK;
}

HRESULT RenderDevice::SetViewport(const D3DVIEWPORT8* vp) {
  // The viewport must be non-empty, lie inside the back buffer, and keep 0 <= MinZ <= MaxZ <= 1;
  // for example, X = 700 with Width = 200 fails because 900 > 800.
  if (!vp || vp->Width == 0 || vp->Height == 0 || vp->X + vp->Width > kWidth ||
      vp->Y + vp->Height > kHeight || vp->MinZ < 0 || vp->MaxZ > 1 || vp->MinZ > vp->MaxZ)
    return D3DERR_INVALIDCALL;
  viewport_ = *vp;
  return D3D_OK;
}

HRESULT RenderDevice::GetViewport(D3DVIEWPORT8* vp) const {
  if (!vp) return D3DERR_INVALIDCALL;
  *vp = viewport_;
  return D3D_OK;
}

HRESULT RenderDevice::SetTransform(uint32_t state, const D3DMATRIX* m) {
  if (!m) return D3DERR_INVALIDCALL;
  switch (state) {
    case D3DTS_WORLD:
      world_ = *m;
      break;
    case D3DTS_VIEW:
      view_ = *m;
      break;
    case D3DTS_PROJECTION:
      projection_ = *m;
      break;
    default:
      return D3DERR_INVALIDCALL;
  }
  // combined_ is rebuilt whenever any one matrix changes, as world times view times projection, so
  // ToScreen needs only this one matrix per vertex.
  combined_ = Multiply(Multiply(world_, view_), projection_);
  return D3D_OK;
}

HRESULT RenderDevice::GetTransform(uint32_t state, D3DMATRIX* m) const {
  if (!m) return D3DERR_INVALIDCALL;
  switch (state) {
    case D3DTS_WORLD:
      *m = world_;
      break;
    case D3DTS_VIEW:
      *m = view_;
      break;
    case D3DTS_PROJECTION:
      *m = projection_;
      break;
    default:
      return D3DERR_INVALIDCALL;
  }
  return D3D_OK;
}

HRESULT RenderDevice::SetRenderState(uint32_t state, uint32_t value) {
  switch (state) {
    case D3DRS_ZENABLE:
      pixel_.z_test = value != 0;
      break;
    case D3DRS_ZWRITEENABLE:
      pixel_.z_write = value != 0;
      break;
    case D3DRS_ALPHATESTENABLE:
      pixel_.alpha_test = value != 0;
      break;
    case D3DRS_SRCBLEND:
      pixel_.src_blend = value;
      break;
    case D3DRS_DESTBLEND:
      pixel_.dst_blend = value;
      break;
    case D3DRS_CULLMODE:
      pixel_.cull = value;
      break;
    case D3DRS_ZFUNC:
      pixel_.z_func = value;
      break;
    case D3DRS_ALPHAREF:
      // Only the low byte is kept, since alpha is compared in 0..255; for example, 0x1FF is stored
      // as 0xFF.
      pixel_.alpha_ref = value & 0xFF;
      break;
    case D3DRS_ALPHAFUNC:
      pixel_.alpha_func = value;
      break;
    case D3DRS_ALPHABLENDENABLE:
      pixel_.blend = value != 0;
      break;
    // Vertices carry their own colour and no normals: the engine always turns lighting off,
    // and lit drawing is not emulated.
    case D3DRS_LIGHTING:
      lighting_ = value != 0;
      break;
    case D3DRS_BLENDOP:
      pixel_.blend_op = value;
      break;
    // Unlisted states are refused rather than ignored, so a new state must be added both here and
    // in GetRenderState.
    default:
      return D3DERR_INVALIDCALL;
  }
  return D3D_OK;
}

HRESULT RenderDevice::GetRenderState(uint32_t state, uint32_t* value) const {
  if (!value) return D3DERR_INVALIDCALL;
  switch (state) {
    case D3DRS_ZENABLE:
      *value = pixel_.z_test;
      break;
    case D3DRS_ZWRITEENABLE:
      *value = pixel_.z_write;
      break;
    case D3DRS_ALPHATESTENABLE:
      *value = pixel_.alpha_test;
      break;
    case D3DRS_SRCBLEND:
      *value = pixel_.src_blend;
      break;
    case D3DRS_DESTBLEND:
      *value = pixel_.dst_blend;
      break;
    case D3DRS_CULLMODE:
      *value = pixel_.cull;
      break;
    case D3DRS_ZFUNC:
      *value = pixel_.z_func;
      break;
    case D3DRS_ALPHAREF:
      *value = pixel_.alpha_ref;
      break;
    case D3DRS_ALPHAFUNC:
      *value = pixel_.alpha_func;
      break;
    case D3DRS_ALPHABLENDENABLE:
      *value = pixel_.blend;
      break;
    case D3DRS_LIGHTING:
      *value = lighting_;
      break;
    case D3DRS_BLENDOP:
      *value = pixel_.blend_op;
      break;
    default:
      return D3DERR_INVALIDCALL;
  }
  return D3D_OK;
}

HRESULT RenderDevice::SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) {
  // Only stage 0 exists; its colour and alpha operations are stored in pixel_ beside the other
  // pixel states.
  if (stage != 0) return D3DERR_INVALIDCALL;
  switch (type) {
    case D3DTSS_COLOROP:
      pixel_.colour_op = value;
      break;
    case D3DTSS_COLORARG1:
      pixel_.colour_arg1 = value;
      break;
    case D3DTSS_COLORARG2:
      pixel_.colour_arg2 = value;
      break;
    case D3DTSS_ALPHAOP:
      pixel_.alpha_op = value;
      break;
    case D3DTSS_ALPHAARG1:
      pixel_.alpha_arg1 = value;
      break;
    case D3DTSS_ALPHAARG2:
      pixel_.alpha_arg2 = value;
      break;
    default:
      return D3DERR_INVALIDCALL;
  }
  return D3D_OK;
}

HRESULT RenderDevice::SetTexture(uint32_t stage, Texture* texture) {
  if (stage != 0) return D3DERR_INVALIDCALL;
  // A null texture unbinds; only the pointer is stored, so the texture has to stay alive while
  // draws use it.
  texture_ = texture;
  return D3D_OK;
}

HRESULT RenderDevice::SetVertexShader(uint32_t fvf) {
  fvf_ = fvf;
  return D3D_OK;
}

HRESULT RenderDevice::ShowCursor(bool show) {
  host_->ShowSystemCursor(show);
  return D3D_OK;
}

HRESULT RenderDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t, uint32_t,
                                    uint32_t format, uint32_t, Texture** out) {
  if (!out) return D3DERR_INVALIDCALL;
  HRESULT hr;
  *out = Texture::Create(width, height, format, &hr);
  return hr;
}

RasterTarget RenderDevice::Target(bool with_depth) {
  RasterTarget t;
  t.pixels = colour_.data();
  // Depth is attached only when asked for and an automatic depth buffer exists; the sprite and
  // mask draws pass false and so ignore depth entirely.
  t.depth = with_depth && params_.EnableAutoDepthStencil ? depth_.data() : nullptr;
  t.pitch = kWidth;
  t.x0 = static_cast<int>(viewport_.X);
  t.y0 = static_cast<int>(viewport_.Y);
  t.x1 = t.x0 + static_cast<int>(viewport_.Width);
  t.y1 = t.y0 + static_cast<int>(viewport_.Height);
  t.min_z = viewport_.MinZ;
  t.max_z = viewport_.MaxZ;
  return t;
}

ScreenVertex RenderDevice::ToScreen(const QuadVertex& v) const {
  const auto& m = combined_.m;
  // The vertex is taken as a row vector times combined_, computed in double; a w of exactly 0 is
  // treated as 1 so the divide below stays finite.
  const double x = v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0] + m[3][0];
  const double y = v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1] + m[3][1];
  const double z = v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2] + m[3][2];
  double w = v.x * m[0][3] + v.y * m[1][3] + v.z * m[2][3] + m[3][3];
  if (w == 0.0) w = 1.0;
  ScreenVertex s;
  // Rasterisers snap positions to a sub-pixel grid (8 bits here), so that the tiny errors of
  // float transforms do not move an edge that lies on a pixel centre.
  auto snap = [](double p) { return std::round(p * 256.0) / 256.0; };
  // NDC x from -1 to 1 spans X to X + Width, and y is flipped so that +1 is the top; with Width
  // 800, x/w = 0 gives 400, and snapping turns 400.0012 back into 400.
  s.x = snap(viewport_.X + (x / w + 1.0) * viewport_.Width * 0.5);
  s.y = snap(viewport_.Y + (1.0 - y / w) * viewport_.Height * 0.5);
  // Depth maps z/w from 0..1 linearly into MinZ..MaxZ and is not snapped.
  s.z = viewport_.MinZ + (z / w) * (viewport_.MaxZ - viewport_.MinZ);
  s.colour = v.colour;
  s.u = v.u;
  s.v = v.v;
  return s;
}

HRESULT RenderDevice::DrawPrimitiveUP(uint32_t type, uint32_t count, const void* data,
                                      uint32_t stride) {
  // Only the one vertex format is accepted, with its exact stride, and the current vertex shader
  // FVF must match it.
  if (!data || stride != sizeof(QuadVertex) || fvf_ != D3DFVF_QUADVERTEX) return D3DERR_INVALIDCALL;
  if (type != D3DPT_TRIANGLESTRIP && type != D3DPT_TRIANGLELIST) return D3DERR_INVALIDCALL;
  if (!in_scene_) return D3DERR_INVALIDCALL;
  if (state_ != State::kOk || !composing_) return D3D_OK;  // a lost device swallows draws
  const auto* v = static_cast<const QuadVertex*>(data);
  const RasterTarget t = Target(true);
  // This counts submitted triangles, including those later drawn merged as a rectangle.
  stats_.primitives += count;
  // Triangle i on screen. Odd triangles of a strip are turned around so that all keep one
  // winding.
  auto corners = [&](uint32_t i, ScreenVertex(&out)[3]) {
    // For a strip, triangle i uses vertices i to i+2, with i = 1 becoming 2, 1, 3; for a list it
    // uses 3i to 3i+2.
    uint32_t a = i, b = i + 1, c = i + 2;
    if (type == D3DPT_TRIANGLELIST) {
      a = 3 * i, b = 3 * i + 1, c = 3 * i + 2;
    } else if (i % 2 == 1) {
      std::swap(a, b);
    }
    out[0] = ToScreen(v[a]);
    out[1] = ToScreen(v[b]);
    out[2] = ToScreen(v[c]);
  };
  // Triangles two by two: a pair that makes a screen-aligned rectangle is drawn as one.
  for (uint32_t i = 0; i < count; i += 2) {
    ScreenVertex first[3], second[3];
    corners(i, first);
    if (i + 1 == count) {
      stats_.pixels += DrawTriangle(t, pixel_, texture_, first[0], first[1], first[2], scratch_);
      break;
    }
    corners(i + 1, second);
    bool rect = false;
    // DrawQuad sets rect when it drew the pair through its single-rectangle path.
    stats_.pixels += DrawQuad(t, pixel_, texture_, first, second, scratch_, &rect);
    stats_.rect_quads += rect ? 1 : 0;
  }
  return D3D_OK;
}

// Built once on first use and shared by every device; it is separate from pixel_, so sprite
// drawing neither reads nor changes the engine's states.
const PixelState& SpriteState() {
  // The sprite object keeps its own states while it draws: texels modulated by the colour,
  // alpha 0 discarded, the rest blended by source alpha, no depth test, both windings.
  static const PixelState state = [] {
    PixelState s;
    s.alpha_test = true;
    // A reference of 1 with GREATEREQUAL discards only texels whose alpha is 0.
    s.alpha_ref = 1;
    s.alpha_func = D3DCMP_GREATEREQUAL;
    s.blend = true;
    s.src_blend = D3DBLEND_SRCALPHA;
    s.dst_blend = D3DBLEND_INVSRCALPHA;
    s.colour_op = D3DTOP_MODULATE;
    s.colour_arg1 = D3DTA_TEXTURE;
    s.colour_arg2 = D3DTA_DIFFUSE;
    s.alpha_op = D3DTOP_MODULATE;
    s.alpha_arg1 = D3DTA_TEXTURE;
    s.alpha_arg2 = D3DTA_DIFFUSE;
    s.z_test = false;
    s.cull = D3DCULL_NONE;
    return s;
  }();
  return state;
}

HRESULT RenderDevice::DrawSpriteRect(const Texture* texture, const RECT& src, double tx, double ty,
                                     double sx, double sy, uint32_t colour) {
  if (!in_scene_) return D3DERR_INVALIDCALL;
  if (state_ != State::kOk || !composing_) return D3D_OK;
  ++stats_.sprite_draws;
  stats_.pixels +=
      DrawRect(Target(false), SpriteState(), texture, src, tx, ty, sx, sy, colour, scratch_);
  return D3D_OK;
}

HRESULT RenderDevice::DrawSpriteQuad(const Texture* texture, const RECT& src, const D3DMATRIX& m,
                                     uint32_t colour) {
  if (!in_scene_) return D3DERR_INVALIDCALL;
  if (state_ != State::kOk || !composing_) return D3D_OK;
  ++stats_.sprite_draws;
  // Without a texture, coordinates are divided by 1, so u and v stay as raw source pixel
  // positions.
  const double tw = texture ? texture->Width() : 1, th = texture ? texture->Height() : 1;
  // The quad has the source rectangle's size in pixels; for example, src 10..42 by 0..16 gives a
  // 32 x 16 quad before m is applied.
  const double w = src.right - src.left, h = src.bottom - src.top;
  auto corner = [&](double px, double py, double u, double v) {
    ScreenVertex s;
    // Only the 2D affine part of m is used (rows 0 and 1 plus the translation row 3); z is fixed
    // at 0.
    s.x = px * m.m[0][0] + py * m.m[1][0] + m.m[3][0];
    s.y = px * m.m[0][1] + py * m.m[1][1] + m.m[3][1];
    s.z = 0;
    s.colour = colour;
    s.u = static_cast<float>(u / tw);
    s.v = static_cast<float>(v / th);
    return s;
  };
  const ScreenVertex tl = corner(0, 0, src.left, src.top), tr = corner(w, 0, src.right, src.top);
  const ScreenVertex bl = corner(0, h, src.left, src.bottom);
  const ScreenVertex br = corner(w, h, src.right, src.bottom);
  // Both triangles share the tr to bl diagonal.
  const ScreenVertex first[3] = {tl, tr, bl}, second[3] = {tr, br, bl};
  bool rect = false;
  stats_.pixels += DrawQuad(Target(false), SpriteState(), texture, first, second, scratch_, &rect);
  stats_.rect_quads += rect ? 1 : 0;
  return D3D_OK;
}

HRESULT RenderDevice::DrawMask(const uint8_t* mask, int w, int h, int x, int y, uint32_t colour,
                               const RECT& clip) {
  if (!in_scene_) return D3DERR_INVALIDCALL;
  if (state_ != State::kOk || !composing_) return D3D_OK;
  // The namespace qualifier selects the free DrawMask function; unqualified, the name would
  // resolve to this member.
  stats_.pixels += platform::DrawMask(Target(false), mask, w, h, x, y, colour, clip);
  return D3D_OK;
}

// A resource made with a device is registered and live at once; with a null device it is never
// registered.
DeviceResource::DeviceResource(RenderDevice* device) : device_(device) {
  if (device_) device_->AddResource(this, true);
}

DeviceResource::~DeviceResource() {
  if (device_) device_->RemoveResource(this);
}

HRESULT DeviceResource::OnLostDevice() {
  lost_ = true;
  // Clearing live status is what lets Reset proceed; lost_ is set even when there is no device.
  if (device_) device_->SetResourceLive(this, false);
  return D3D_OK;
}

HRESULT DeviceResource::OnResetDevice() {
  lost_ = false;
  if (device_) device_->SetResourceLive(this, true);
  return D3D_OK;
}

void RenderDevice::AddResource(DeviceResource* r, bool live) {
  // The sets ignore duplicates, so registering twice has no extra effect.
  resources_.insert(r);
  if (live) live_resources_.insert(r);
}

void RenderDevice::RemoveResource(DeviceResource* r) {
  resources_.erase(r);
  live_resources_.erase(r);
}

void RenderDevice::SetResourceLive(DeviceResource* r, bool live) {
  // Only registered resources can be marked live, so a resource already removed cannot reappear in
  // live_resources_.
  if (!resources_.count(r)) return;
  if (live) {
    live_resources_.insert(r);
  } else {
    live_resources_.erase(r);
  }
}

}  // namespace platform
