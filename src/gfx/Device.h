#pragma once
// The one render device, the state every drawing routine assumes, and its restore after loss.
#include <cstdint>

#include "platform/D3DTypes.h"
#include "platform/RenderDevice.h"
#include "platform/Sprite.h"
#include "platform/Texture.h"

using platform::D3DDISPLAYMODE;
using platform::D3DPRESENT_PARAMETERS;

// The colour every frame starts from: opaque, red 1, green 0, blue 0.
constexpr uint32_t kBackgroundColour = 0xFF010000u;

extern platform::Direct3D* pD3D;
extern platform::RenderDevice* pd3dDevice;
extern D3DDISPLAYMODE g_D3DDisplayMode;
extern D3DPRESENT_PARAMETERS D3DPresentParams;
extern int DeviceType;  // 1 hardware, 2 reference
extern platform::Sprite* SpritePtr;
extern platform::Texture* CursorTexture;

// Why the last CreateRenderDevice failed, for the one line the program prints before it ends.
extern const char* RenderDeviceFailure;

// Creates the device, the sprite object and the cursor sheet. On failure posts the quit message
// (the program then ends through its message loop) and returns false.
bool CreateRenderDevice();
void ReleaseRenderDevice();
void SetupViewPort();
void SetBaseAlphaState();
void RenderReset();
void RenderRestore();
void ClearScreen();
// A picture made elsewhere (a movie frame): width × height ARGB pixels copied into the back
// buffer with their top-left at (x, y), cut at the picture's edges, and presented at once.
// Nothing happens while the device is lost or waits for its reset.
void PresentPicture(const uint32_t* argb, int x, int y, int width, int height);
