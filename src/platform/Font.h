#pragma once
// The D3DX font object: Big5 strings drawn in a LOGFONT's face, size and weight, laid out in a
// rectangle by DrawText's format flags. It lives in device memory like the sprite object: let go
// before a device reset (OnLostDevice), rebuilt after it (OnResetDevice).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/D3DTypes.h"
#include "platform/FontFace.h"
#include "platform/RenderDevice.h"

namespace platform {

struct LOGFONTA {
  int32_t lfHeight = 0;
  int32_t lfWidth = 0;
  int32_t lfEscapement = 0;
  int32_t lfOrientation = 0;
  int32_t lfWeight = 0;
  uint8_t lfItalic = 0;
  uint8_t lfUnderline = 0;
  uint8_t lfStrikeOut = 0;
  uint8_t lfCharSet = 0;
  uint8_t lfOutPrecision = 0;
  uint8_t lfClipPrecision = 0;
  uint8_t lfQuality = 0;
  uint8_t lfPitchAndFamily = 0;
  char lfFaceName[32] = {};  // in the character set's encoding
};

// The character sets a font's strings are in: Big5 (the root's texts) and UTF-8 (a language
// pack's texts; no Windows character set has that number).
constexpr uint8_t CHINESEBIG5_CHARSET = 136;
constexpr uint8_t UTF8_CHARSET = 254;

constexpr uint32_t DT_TOP = 0x0000;
constexpr uint32_t DT_LEFT = 0x0000;
constexpr uint32_t DT_CENTER = 0x0001;
constexpr uint32_t DT_RIGHT = 0x0002;
constexpr uint32_t DT_VCENTER = 0x0004;
constexpr uint32_t DT_BOTTOM = 0x0008;
constexpr uint32_t DT_WORDBREAK = 0x0010;
constexpr uint32_t DT_SINGLELINE = 0x0020;
constexpr uint32_t DT_NOCLIP = 0x0100;
constexpr uint32_t DT_CALCRECT = 0x0400;

// One laid-out line: characters [begin, end) of the decoded string, its width and position.
struct TextLine {
  int begin = 0, end = 0;
  int width = 0;
  int x = 0, y = 0;
};

class Font final : public DeviceResource {
 public:
  // Draws `count` bytes of the Big5 string (−1: up to its zero) in the rectangle; returns the
  // height of the text. With DT_CALCRECT nothing is drawn and the rectangle is set to the text's
  // extent.
  int DrawTextA(const char* text, int count, RECT* rect, uint32_t format, uint32_t colour);

  // The layout DrawTextA would use, for tests and tools.
  const std::vector<TextLine>& Layout(const char* text, int count, const RECT& rect,
                                      uint32_t format);
  FontFace& Face() { return *face_; }
  const LOGFONTA& Description() const { return desc_; }

 private:
  friend HRESULT D3DXCreateFontIndirect(RenderDevice* device, const LOGFONTA* desc, Font** out,
                                        const std::string& latin_face);
  Font(RenderDevice* device, std::unique_ptr<FontFace> face, const LOGFONTA& desc);

  struct Char {
    uint32_t cp;
    int advance;
    bool wide;
  };
  std::unique_ptr<FontFace> face_;
  LOGFONTA desc_;
  std::vector<Char> chars_;  // reused: drawing allocates nothing once warm
  std::vector<TextLine> lines_;
};

// Fails (the slot stays null) when no usable face exists; says so once on stderr. A UTF-8 font
// draws the characters its face lacks in the Ming face, then in `latin_face` (a pack's face for
// Latin text, UTF-8) when one is named.
HRESULT D3DXCreateFontIndirect(RenderDevice* device, const LOGFONTA* desc, Font** out,
                               const std::string& latin_face = {});

}  // namespace platform
