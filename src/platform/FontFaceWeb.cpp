// The page's font faces. FreeType and fontconfig have no web build on this machine, so the page
// opens no face and says why once; the game runs on and draws no text until a glyph source for
// the page is chosen.
#include "platform/FontFace.h"

namespace platform {

struct FontFace::Impl {};

std::unique_ptr<FontFace> FontFace::Open(const FontRequest&, std::string* error) {
  if (error) *error = "the web build has no font rasterizer yet (FreeType is not built for it)";
  return nullptr;
}

FontFace::~FontFace() = default;

const Glyph& FontFace::GlyphFor(uint32_t) {
  static const Glyph none;  // no face is ever opened, so no one asks
  return none;
}

}  // namespace platform
