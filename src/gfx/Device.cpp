/*
 * Creates and tears down the single render device and its globals. Creation picks an 800 × 600
 * display mode and makes a full-screen device, hardware first and reference second, then the
 * sprite object and the cursor sheet. The viewport, projection and blend state are set by separate
 * calls. RenderReset and RenderRestore bracket a device reset: the sprite gives up its device
 * resources before it, and after Reset the view and states are set again and the sprite restored.
 * PresentPicture writes directly into the framebuffer instead of drawing through the sprite.
 */
#include "gfx/Device.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "gfx/Cursor.h"
#include "gfx/Texture.h"
#include "platform/Host.h"

using namespace platform;

Direct3D* pD3D = nullptr;
RenderDevice* pd3dDevice = nullptr;
D3DDISPLAYMODE g_D3DDisplayMode;
D3DPRESENT_PARAMETERS D3DPresentParams;
int DeviceType = 0;
Sprite* SpritePtr = nullptr;
Texture* CursorTexture = nullptr;
const char* RenderDeviceFailure = "";

namespace {
bool Fail(const char* why) {
  RenderDeviceFailure = why;
  // The device failures end the program through the message loop; a non-zero code tells the
  // caller that it did not end well.
  if (ghWnd) ghWnd->PostQuitMessage(1);
  return false;
}

// The three 16-bit formats and A8R8G8B8 are accepted.
bool Qualifies(uint32_t format) {
  return format == D3DFMT_R5G6B5 || format == D3DFMT_X1R5G5B5 || format == D3DFMT_A1R5G5B5 ||
         format == D3DFMT_A8R8G8B8;
}
}  // namespace

bool CreateRenderDevice() {
  // Starting from zeroed parameters leaves every field not set below at 0.
  D3DPresentParams = D3DPRESENT_PARAMETERS{};
  pD3D = Direct3DCreate8(D3D_SDK_VERSION, ghWnd);
  if (!pD3D) return Fail("Direct3D could not be created");

  // The first 800 x 600 mode of an accepted format wins; failing that, a last mode of that size
  // in any format.
  const uint32_t count = pD3D->GetAdapterModeCount(0);
  bool found = false;
  D3DDISPLAYMODE mode, last;
  for (uint32_t i = 0; i < count; ++i) {
    if (FAILED(pD3D->EnumAdapterModes(0, i, &mode))) continue;
    last = mode;
    if (mode.Width == 800 && mode.Height == 600 && Qualifies(mode.Format)) {
      g_D3DDisplayMode = mode;
      found = true;
      break;
    }
  }
  // The fallback takes the last mode enumerated only if it is itself 800 × 600, whatever its
  // format.
  if (!found && count > 0 && last.Width == 800 && last.Height == 600) {
    g_D3DDisplayMode = last;
    found = true;
  }
  if (!found) return Fail("the display offers no 800 x 600 mode");

  D3DPresentParams.BackBufferWidth = g_D3DDisplayMode.Width;
  D3DPresentParams.BackBufferHeight = g_D3DDisplayMode.Height;
  D3DPresentParams.BackBufferFormat = g_D3DDisplayMode.Format;
  // Two back buffers, full screen, and a 16-bit depth buffer for the z test that SetBaseAlphaState
  // turns on.
  D3DPresentParams.BackBufferCount = 2;
  D3DPresentParams.MultiSampleType = D3DMULTISAMPLE_NONE;
  D3DPresentParams.SwapEffect = D3DSWAPEFFECT_DISCARD;
  D3DPresentParams.hDeviceWindow = ghWnd;
  D3DPresentParams.Windowed = 0;
  D3DPresentParams.EnableAutoDepthStencil = 1;
  D3DPresentParams.AutoDepthStencilFormat = D3DFMT_D16;

  // DeviceType records which device was made: 1 for hardware, 2 for the reference device.
  if (SUCCEEDED(pD3D->CreateDevice(0, D3DDEVTYPE_HAL, ghWnd, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                   &D3DPresentParams, &pd3dDevice))) {
    DeviceType = 1;
  } else if (SUCCEEDED(pD3D->CreateDevice(0, D3DDEVTYPE_REF, ghWnd,
                                          D3DCREATE_SOFTWARE_VERTEXPROCESSING, &D3DPresentParams,
                                          &pd3dDevice))) {
    DeviceType = 2;
  } else {
    return Fail("no render device could be created on the window");
  }

  D3DXCreateSprite(pd3dDevice, &SpritePtr);
  // The cursor sheet is loaded as A1R5G5B5, so its alpha bit decides which pixels show.
  LoadTexture(&CursorTexture, "Data\\Panel\\Cursor.TGA", D3DFMT_A1R5G5B5);
  CursorShow = 1;
  CursorCellX = 0;
  CursorCellY = 0;
  // The device's own cursor is hidden, because DrawCursor draws the cursor with each frame.
  pd3dDevice->ShowCursor(false);
  return true;
}

void ReleaseRenderDevice() {
  // Released in the reverse order of creation: cursor and sprite before the device, and the device
  // before the Direct3D object.
  delete CursorTexture;
  CursorTexture = nullptr;
  delete SpritePtr;
  SpritePtr = nullptr;
  delete pd3dDevice;
  pd3dDevice = nullptr;
  delete pD3D;
  pD3D = nullptr;
}

void SetupViewPort() {
  if (!pd3dDevice) return;
  D3DVIEWPORT8 vp;
  vp.X = 0;
  vp.Y = 0;
  vp.Width = 800;
  vp.Height = 600;
  vp.MinZ = 0.0f;
  vp.MaxZ = 1.0f;
  pd3dDevice->SetViewport(&vp);
  D3DMATRIX projection;
  // The orthographic projection is 800 × 600 and centred on the origin; this is why DrawTexQuad
  // maps a screen x to x − 400 and a screen y to 300 − y.
  D3DXMatrixOrthoLH(&projection, 800.0f, 600.0f, 0.0f, 1.0f);
  pd3dDevice->SetTransform(D3DTS_PROJECTION, &projection);
  const D3DMATRIX view = IdentityMatrix();
  pd3dDevice->SetTransform(D3DTS_VIEW, &view);
}

void SetBaseAlphaState() {
  if (!pd3dDevice) return;
  pd3dDevice->SetRenderState(D3DRS_LIGHTING, 0);
  pd3dDevice->SetRenderState(D3DRS_ZENABLE, 1);
  pd3dDevice->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
  // Alpha test with reference 1 and GREATEREQUAL: texels with alpha 0 are not drawn and leave no
  // depth behind, so they never hide what is drawn later.
  pd3dDevice->SetRenderState(D3DRS_ALPHAREF, 1);
  pd3dDevice->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
  pd3dDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  pd3dDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  pd3dDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  pd3dDevice->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
  // Modulate multiplies the texture's alpha by the colour's alpha, so a tint such as 0x80FFFFFF
  // draws at half strength.
  pd3dDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
}

void RenderReset() {
  if (SpritePtr) SpritePtr->OnLostDevice();
}

void RenderRestore() {
  if (!pd3dDevice) return;
  // A device reset drops its render states, so the view and alpha setup are applied again right
  // after.
  pd3dDevice->Reset(&D3DPresentParams);
  SetupViewPort();
  SetBaseAlphaState();
  if (SpritePtr) SpritePtr->OnResetDevice();
}

void ClearScreen() {
  if (!pd3dDevice) return;
  // Clears the colour and depth buffers and presents at once, so the screen shows the background
  // colour.
  pd3dDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackgroundColour, 1.0f, 0);
  pd3dDevice->Present(nullptr, nullptr, nullptr, nullptr);
}

void PresentPicture(const uint32_t* argb, int x, int y, int width, int height) {
  if (!pd3dDevice || !argb || width <= 0 || height <= 0 ||
      pd3dDevice->TestCooperativeLevel() != D3D_OK)
    return;
  constexpr int kW = platform::RenderDevice::kWidth, kH = platform::RenderDevice::kHeight;
  // Clipping: with x = −100 and width = 900, x0 = 0 and x1 = 800, and copying starts 100 pixels
  // into each source row.
  const int x0 = std::max(x, 0), x1 = std::min(x + width, kW);
  uint32_t* fb = pd3dDevice->MutableFramebuffer();
  // Pitch() is used as the number of 32-bit pixels in a framebuffer row; x0 < x1 stops the loop
  // when the picture lies entirely off the left or right edge.
  for (int row = std::max(y, 0); row < std::min(y + height, kH) && x0 < x1; ++row)
    std::memcpy(fb + static_cast<ptrdiff_t>(row) * pd3dDevice->Pitch() + x0,
                argb + static_cast<ptrdiff_t>(row - y) * width + (x0 - x),
                static_cast<size_t>(x1 - x0) * 4);
  pd3dDevice->Present(nullptr, nullptr, nullptr, nullptr);
}
