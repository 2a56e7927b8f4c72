#include "platform/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/FontFind.h"

namespace platform {

const char* const kMingFamilies[4] = {"AR PL UMing TW", "AR PL UMing HK", "Noto Serif CJK TC",
                                      "Noto Sans CJK TC"};

namespace {

// One font file open in FreeType, shared by every face made from it. The Ming faces are 20 MB
// files; a face keeps tables of them (the glyph locations and metrics, some 400 KB), and the game
// opens about a dozen faces of the one file at once (each font of the map and of every open
// panel). Each face sets its own size on the shared file instead of opening the file again.
// The file is read through a stream rather than mapped: in a mapping every page a glyph touches,
// and the pages the system maps in around it, would stay resident.
struct OpenFontFile {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  std::FILE* file = nullptr;
  FT_StreamRec stream{};
  OpenFontFile() = default;
  OpenFontFile(const OpenFontFile&) = delete;
  OpenFontFile& operator=(const OpenFontFile&) = delete;
  ~OpenFontFile() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
    if (file) std::fclose(file);
  }
};

}  // namespace

struct FontFace::Impl {
  std::shared_ptr<OpenFontFile> open;
  FT_Size size = nullptr;  // this face's size on the shared file, made active before each use
  FT_Bitmap converted;
  ~Impl() {
    if (size) FT_Done_Size(size);
    if (open) FT_Bitmap_Done(open->library, &converted);
  }
};

namespace {

constexpr size_t kBlockSize = 64 * 1024;

// FreeType's read of a stream: `count` bytes at `offset`, or with a count of 0 a seek that
// answers 0 when it succeeds.
unsigned long ReadFontFile(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                           unsigned long count) {
  auto* file = static_cast<std::FILE*>(stream->descriptor.pointer);
  if (offset > stream->size || std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0)
    return count == 0 ? 1 : 0;
  return count == 0 ? 0 : std::fread(buffer, 1, count, file);
}

// The file open, shared with the faces already made from it; null when it cannot be opened.
// Faces are made and drawn on the game's thread; the lock keeps the list itself sound.
std::shared_ptr<OpenFontFile> OpenShared(const std::string& path, int index) {
  static std::mutex lock;
  static std::map<std::pair<std::string, int>, std::weak_ptr<OpenFontFile>> files;
  std::lock_guard<std::mutex> hold(lock);
  std::weak_ptr<OpenFontFile>& slot = files[{path, index}];
  if (auto open = slot.lock()) return open;
  auto open = std::make_shared<OpenFontFile>();
  open->file = std::fopen(path.c_str(), "rb");
  long size = -1;
  if (open->file && std::fseek(open->file, 0, SEEK_END) == 0) size = std::ftell(open->file);
  open->stream.size = size > 0 ? static_cast<unsigned long>(size) : 0;
  open->stream.descriptor.pointer = open->file;
  open->stream.read = ReadFontFile;  // no close: the file is closed after the face
  FT_Open_Args args{};
  args.flags = FT_OPEN_STREAM;
  args.stream = &open->stream;
  if (size <= 0 || FT_Init_FreeType(&open->library) != 0 ||
      FT_Open_Face(open->library, &args, index, &open->face) != 0)
    return nullptr;
  slot = open;
  return open;
}

}  // namespace

std::unique_ptr<FontFace> FontFace::Open(const FontRequest& request, std::string* error) {
  std::string file, family;
  int index = 0;
  if (!FindFont(request.family, request.must_draw, false, &file, &index, &family)) {
    if (error)
      *error = "no Traditional Chinese font found for \"" + request.family +
               "\" (install fonts-arphic-uming)";
    return nullptr;
  }
  std::unique_ptr<FontFace> f(new FontFace());
  f->impl_ = std::make_unique<Impl>();
  Impl& impl = *f->impl_;
  FT_Bitmap_Init(&impl.converted);
  impl.open = OpenShared(file, index);
  if (!impl.open || FT_New_Size(impl.open->face, &impl.size) != 0 ||
      FT_Activate_Size(impl.size) != 0) {
    if (error) *error = "cannot open the font file " + file;
    return nullptr;
  }
  FT_Face face = impl.open->face;
  const int h = std::clamp(request.pixel_height, 1, 512);
  const int w = request.pixel_width > 0 ? std::clamp(request.pixel_width, 1, 512) : 0;
  if (FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(w), static_cast<FT_UInt>(h)) != 0) {
    if (error) *error = "the font file " + file + " has no size " + std::to_string(h);
    return nullptr;
  }
  f->file_ = file;
  f->family_ = family;
  f->request_ = request;
  // Heavier than a semibold asks for synthetic emboldening: the Ming faces have one weight.
  f->bold_ = request.weight >= 550;
  f->italic_ = request.italic;
  const FT_Size_Metrics& m = face->size->metrics;
  f->ascent_ = static_cast<int>((m.ascender + 63) >> 6);
  f->descent_ = static_cast<int>((-m.descender + 63) >> 6);
  if (f->ascent_ + f->descent_ < h) f->ascent_ = h - f->descent_;
  if (FT_IS_SCALABLE(face)) {
    const double scale = static_cast<double>(m.y_scale) / 65536.0 / 64.0;
    f->underline_offset_ =
        std::max(1, static_cast<int>(std::lround(-face->underline_position * scale)));
    f->underline_thickness_ =
        std::max(1, static_cast<int>(std::lround(face->underline_thickness * scale)));
  }
  return f;
}

FontFace::~FontFace() = default;

const Glyph& FontFace::GlyphFor(uint32_t codepoint) {
  auto it = cache_.find(codepoint);
  if (it != cache_.end()) return it->second;
  return Render(codepoint);
}

bool FontFace::Has(uint32_t codepoint) const {
  return FT_Get_Char_Index(impl_->open->face, codepoint) != 0;
}

FontFace* FontFace::FallbackFor(uint32_t codepoint) {
  if (!fallbacks_opened_) {
    fallbacks_opened_ = true;
    for (const std::string& name : request_.fallbacks) {
      std::string file, family;
      int index = 0;
      std::unique_ptr<FontFace> f;
      if (FindFont(name, 0, true, &file, &index, &family) && family != family_) {
        FontRequest req = request_;
        req.family = family;
        req.must_draw = 0;
        req.fallbacks.clear();
        f = Open(req, nullptr);
      }
      fallbacks_.push_back(std::move(f));
    }
  }
  for (auto& f : fallbacks_)
    if (f && f->Has(codepoint)) return f.get();
  return nullptr;
}

const Glyph& FontFace::Render(uint32_t codepoint) {
  FT_Face face = impl_->open->face;
  FT_Activate_Size(impl_->size);
  Glyph g;
  FT_UInt index = FT_Get_Char_Index(face, codepoint);
  // A character the face lacks is drawn by a face that has it rather than as an empty box; the
  // glyph's bitmap stays in the fallback's blocks, which live as long as this face.
  if (index == 0 && codepoint >= ' ' && codepoint != 0xFFFD) {
    if (FontFace* other = FallbackFor(codepoint))
      return cache_.emplace(codepoint, other->GlyphFor(codepoint)).first->second;
    FT_Activate_Size(impl_->size);
  }
  if (index == 0 && codepoint != 0xFFFD)
    index = FT_Get_Char_Index(face, 0xFFFD);  // the face's own replacement, else its .notdef
  // Embedded bitmaps are used where the face has them: at small sizes the Ming faces carry
  // hand-tuned strikes, crisp like the original screen.
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0) {
    FT_GlyphSlot slot = face->glyph;
    if (italic_ && slot->format == FT_GLYPH_FORMAT_OUTLINE) FT_GlyphSlot_Oblique(slot);
    if (bold_) FT_GlyphSlot_Embolden(slot);
    if (slot->format != FT_GLYPH_FORMAT_BITMAP) FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL);
    const FT_Bitmap* bm = &slot->bitmap;
    if (bm->pixel_mode != FT_PIXEL_MODE_GRAY) {
      FT_Bitmap_Convert(impl_->open->library, bm, &impl_->converted, 1);
      // Converted one-bit and other bitmaps hold levels 0..num_grays − 1; stretch to 0..255.
      FT_Bitmap& c = impl_->converted;
      const int levels = c.num_grays > 1 ? c.num_grays - 1 : 1;
      for (unsigned y = 0; y < c.rows; ++y)
        for (unsigned x = 0; x < c.width; ++x) {
          uint8_t& v = c.buffer[y * static_cast<unsigned>(std::abs(c.pitch)) + x];
          v = static_cast<uint8_t>(std::min(255, v * 255 / levels));
        }
      bm = &impl_->converted;
    }
    g.left = static_cast<int16_t>(slot->bitmap_left);
    g.top = static_cast<int16_t>(slot->bitmap_top);
    g.advance = static_cast<int16_t>((slot->advance.x + 32) >> 6);
    g.width = static_cast<uint16_t>(std::min<unsigned>(bm->width, 1024));
    g.height = static_cast<uint16_t>(std::min<unsigned>(bm->rows, 1024));
    const size_t bytes = static_cast<size_t>(g.width) * g.height;
    if (bytes > 0) {
      if (blocks_.empty() || block_used_ + bytes > kBlockSize) {
        blocks_.emplace_back(new uint8_t[std::max(bytes, kBlockSize)]);
        block_used_ = 0;
      }
      uint8_t* dst = blocks_.back().get() + block_used_;
      block_used_ += bytes;
      const int pitch = bm->pitch;
      for (int y = 0; y < g.height; ++y) {
        const uint8_t* src = pitch >= 0
                                 ? bm->buffer + y * pitch
                                 : bm->buffer + (g.height - 1 - y) * static_cast<ptrdiff_t>(-pitch);
        std::memcpy(dst + static_cast<size_t>(y) * g.width, src, g.width);
      }
      g.alpha = dst;
    }
  }
  return cache_.emplace(codepoint, g).first->second;
}

}  // namespace platform
