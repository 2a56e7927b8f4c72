#pragma once
// Texture slots and image loading. A slot is a pointer, null when empty; loading into a slot
// first releases what it holds.
#include <cstdint>

#include "platform/Texture.h"

// Loads an image file of the game root into the slot in the given format: the image keeps its
// pixel size and lies at the texture's top-left; transparency comes from its own alpha only.
// The slot stays null when the file is missing or cannot be decoded.
void LoadTexture(platform::Texture** slot, const char* path, uint32_t format);

// A texture of the given format holding ARGB8888 pixels.
platform::Texture* CreateTextureFromArgb(const uint32_t* argb, int width, int height,
                                         uint32_t format);

void ReleaseTexture(platform::Texture** slot);
