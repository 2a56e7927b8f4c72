#pragma once
// Which static object a click means: the one whose picture, not merely its rectangle, is under
// the point. Among the objects drawn there the one with the highest W wins, a later one on a tie.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "map/MapContent.h"
#include "platform/Texture.h"

namespace editor {

// Whether a stored pixel of the format shows: the alpha bit of A1R5G5B5, the four alpha bits
// of A4R4G4B4, and for every other format any bit at all.
bool PixelShows(uint32_t format, uint32_t raw);
// The pixel at (x, y) as stored, or nullopt outside the texture.
std::optional<uint32_t> RawPixel(platform::Texture& texture, int x, int y);
// The index of the object under the screen point, −1 for none. Hidden objects count: the click
// that shows one again must find it.
int PickObject(const std::vector<std::unique_ptr<TMapObj>>& objects, int camera_x, int camera_y,
               int x, int y);

}  // namespace editor
