/*
 * Loads image files into textures and builds textures from ARGB8888 pixels. LoadTexture empties
 * the slot with ReleaseTexture, reads the bytes from the resource pack and then from the game
 * root, decodes them, refuses oversized images or formats with no pixel size, and hands the pixels
 * to CreateTextureFromArgb. Every failure after the release leaves the slot null.
 */
#include "gfx/Texture.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "gfx/ResourcePack.h"
#include "platform/GameFiles.h"
#include "platform/ImageIO.h"
#include "platform/Log.h"

using namespace platform;

void ReleaseTexture(Texture** slot) {
  delete *slot;
  *slot = nullptr;
}

Texture* CreateTextureFromArgb(const uint32_t* argb, int width, int height, uint32_t format) {
  Texture* t =
      Texture::Create(static_cast<uint32_t>(width), static_cast<uint32_t>(height), format, nullptr);
  if (!t) return nullptr;
  D3DLOCKED_RECT lr;
  // A texture that cannot be locked is deleted here, so a failed copy leaks nothing and returns
  // null.
  if (FAILED(t->LockRect(0, &lr, nullptr, 0))) {
    delete t;
    return nullptr;
  }
  // Rows are copied one at a time because the locked surface advances by Pitch, which can be wider
  // than the row's own bytes.
  for (int y = 0; y < height; ++y) {
    const uint32_t* src = argb + static_cast<size_t>(y) * width;
    uint8_t* dst = static_cast<uint8_t*>(lr.pBits) + static_cast<size_t>(y) * lr.Pitch;
    // A four-byte format takes the ARGB words unchanged; any other format is written as two bytes
    // per pixel through PackPixel16.
    if (BytesPerPixel(format) == 4) {
      std::memcpy(dst, src, static_cast<size_t>(width) * 4);
    } else {
      for (int x = 0; x < width; ++x) {
        const uint16_t p = PackPixel16(format, src[x]);
        std::memcpy(dst + 2 * x, &p, 2);
      }
    }
  }
  t->UnlockRect(0);
  return t;
}

void LoadTexture(Texture** slot, const char* path, uint32_t format) {
  // Releasing first means each early return below leaves the slot null rather than holding the old
  // picture.
  ReleaseTexture(slot);
  if (!path) return;
  std::string error;
  // The archive first, then the disk.
  std::optional<std::vector<uint8_t>> bytes = ReadPackedFile(path);
  if (!bytes && GameRoot) bytes = GameRoot->ReadAll(path, &error);
  if (!bytes) return;  // a missing picture is simply not drawn
  auto image = DecodeImage(*bytes, &error);
  if (!image) {
    platform::LogProblem("meridian: \"%s\": %s\n", path, error.c_str());
    return;
  }
  // Both sides are capped at 4096, and a format whose BytesPerPixel is 0 is refused before any
  // texture is made.
  if (image->width > 4096 || image->height > 4096 || platform::BytesPerPixel(format) == 0) {
    platform::LogProblem("meridian: \"%s\": cannot make a %dx%d texture of format %u\n", path,
                         image->width, image->height, format);
    return;
  }
  *slot = CreateTextureFromArgb(image->argb.data(), image->width, image->height, format);
}
