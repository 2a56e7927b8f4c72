/*
 * Builds the game's fonts. MakeLogFont turns a size in tenths of a pixel and a flag word into a
 * LOGFONT. CreateGameFont fills one with kMingFace and asks the device for a font, taking the
 * language pack's face and character set instead when the game root is UTF-8. DrawShadowText draws
 * text over a one-pixel shadow.
 */
#include "gfx/Font.h"

#include <cstdlib>
#include <cstring>

#include "gfx/Device.h"
#include "platform/GameFiles.h"

using namespace platform;

const char kMingFace[] = "\xB2\xD3\xA9\xFA\xC5\xE9";

void MakeLogFont(LOGFONTA* lf, const char* face, int width, int size, int flags) {
  *lf = LOGFONTA{};
  // The magnitude is rounded by adding 0.5 and truncating: size 120 gives 12 + 0.5, truncated to
  // 12, so height −12, and size −120 gives the same.
  lf->lfHeight = -static_cast<int32_t>(std::abs(size) * 0.1 + 0.5);
  lf->lfWidth = width == 0 ? 0 : -static_cast<int32_t>(std::abs(width) * 0.1 + 0.5);
  if (flags & 1) {
    // Bit 0 asks for bold, and the bits above bit 3 carry an explicit weight: flags 1 give 700,
    // and (400 << 4) | 1 give 400.
    lf->lfWeight = (flags >> 4) ? (flags >> 4) : 700;
  } else {
    lf->lfWeight = 0;
  }
  lf->lfItalic = (flags >> 1) & 1;
  lf->lfUnderline = (flags >> 2) & 1;
  lf->lfStrikeOut = (flags >> 3) & 1;
  lf->lfCharSet = 136;
  lf->lfQuality = 2;
  if (face) {
    std::strncpy(lf->lfFaceName, face, sizeof lf->lfFaceName - 1);
    lf->lfFaceName[sizeof lf->lfFaceName - 1] = 0;
  }
}

Font* CreateGameFont(int size, int flags) {
  if (!pd3dDevice) return nullptr;
  LOGFONTA lf;
  MakeLogFont(&lf, kMingFace, 0, size, flags);
  // A language pack's texts are UTF-8, drawn in the face its manifest names.
  if (GameRoot && GameRoot->Encoding() == platform::TextEncoding::kUtf8) {
    lf.lfCharSet = platform::UTF8_CHARSET;
    // Cleared first, so the pack's face name is zero-padded and stays terminated whatever face was
    // there before.
    std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
    std::strncpy(lf.lfFaceName, GameRoot->Pack().font.c_str(), sizeof lf.lfFaceName - 1);
  }
  Font* f = nullptr;
  const bool pack = GameRoot && GameRoot->Encoding() == platform::TextEncoding::kUtf8;
  D3DXCreateFontIndirect(pd3dDevice, &lf, &f, pack ? GameRoot->Pack().latin_font : std::string());
  return f;
}

void ReleaseFont(Font** slot) {
  delete *slot;
  *slot = nullptr;
}

void DrawShadowText(Font* font, const char* text, const RECT& rect, uint32_t format,
                    uint32_t colour, uint32_t shadow) {
  if (!font) return;
  RECT r{rect.left + 1, rect.top + 1, rect.right + 1, rect.bottom + 1};
  font->DrawTextA(text, -1, &r, format, shadow);
  r = rect;
  font->DrawTextA(text, -1, &r, format, colour);
}
