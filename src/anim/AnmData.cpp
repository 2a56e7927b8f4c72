/*
 * Reads .Anm animation files and decodes their frames, and keeps one shared, reference-counted
 * object per file name. The constructor reads the header and every action record, checks once that
 * every frame block lies inside the file, and sizes the per-record block slots. Selecting an
 * action loads all of its direction blocks on first use. DecodeFrame then copies a frame's image
 * into a texture. LoadAnm and AnmHandle share the AnmCache list: the last handle to let go removes
 * its object from the list and deletes it.
 */
#include "anim/AnmData.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "anim/FrameCache.h"
#include "gfx/Rle16.h"
#include "platform/Endian.h"
#include "platform/GameFiles.h"
#include "platform/ImageIO.h"
#include "platform/Log.h"

using namespace platform;

// Raw pointers: the objects are deleted by AnmHandle::Reset, which also removes them from this
// list.
std::vector<AnmData*> AnmCache;

// Only these five fields are read from the 48-byte header; bytes 4–7 and 28–47 are skipped.
AnmHeader ParseAnmHeader(const uint8_t* p) {
  AnmHeader h;
  h.RecCount = LoadU32(p);
  h.BodyWidth = LoadU32(p + 8);
  h.BodyHeight = LoadU32(p + 12);
  h.ShadowWidth = LoadU32(p + 16);
  h.ShadowHeight = LoadU32(p + 20);
  h.Encoding = LoadU32(p + 24);
  return h;
}

// Record layout: the code at 0, the name at 4, then 16 body and 16 shadow frame counts at 20 and
// 36, then 16 body and 16 shadow offsets at 60 and 124.
AnmRec ParseAnmRec(const uint8_t* p) {
  AnmRec r;
  r.Code = LoadI32(p);
  std::memcpy(r.Name, p + 4, 15);  // always terminated
  std::memcpy(r.Dir, p + 20, kAnmDirs);
  std::memcpy(r.ShadowDir, p + 36, kAnmDirs);
  for (int d = 0; d < kAnmDirs; ++d) {
    r.DirOffset[d] = LoadU32(p + 60 + 4 * d);
    r.ShadowDirOffset[d] = LoadU32(p + 124 + 4 * d);
  }
  return r;
}

std::vector<AnmFrame> ParseAnmFrames(std::span<const uint8_t> block, int count,
                                     std::vector<std::string>* problems) {
  std::vector<AnmFrame> frames;
  // Only frames whose 32-byte record fits are parsed. For example, 10 frames in a 200-byte block
  // fit 6 (200 / 32), and the shortfall is reported.
  const int fit =
      static_cast<int>(std::min<size_t>(static_cast<size_t>(count), block.size() / kAnmFrameSize));
  if (fit < count && problems)
    problems->push_back("frame table of " + std::to_string(count) + " frames does not fit its " +
                        std::to_string(block.size()) + "-byte block");
  // Invalid frames are still pushed, so every frame keeps its index in the table.
  for (int i = 0; i < fit; ++i) {
    const uint8_t* p = block.data() + static_cast<size_t>(i) * kAnmFrameSize;
    AnmFrame f;
    f.OffsetX = LoadI32(p);
    f.OffsetY = LoadI32(p + 4);
    f.Width = LoadI32(p + 8);
    f.Height = LoadI32(p + 12);
    f.DataSize = LoadU32(p + 16);
    f.DataOffset = LoadI32(p + 24);
    // DataOffset counts from the length field, but Bytes starts after it. For example, offset 324
    // with size 100 needs bytes 320 to 419 of the block.
    const int64_t start = static_cast<int64_t>(f.DataOffset) - 4;
    f.Valid = f.Width > 0 && f.Height > 0 && f.Width <= 4096 && f.Height <= 4096 && start >= 0 &&
              start + static_cast<int64_t>(f.DataSize) <= static_cast<int64_t>(block.size());
    if (!f.Valid && problems)
      problems->push_back("frame " + std::to_string(i) + " lies outside its block");
    frames.push_back(f);
  }
  return frames;
}

std::string AnmBlocksProblem(std::span<const AnmRec> recs, uint64_t file_size,
                             const std::function<std::optional<uint32_t>(uint64_t)>& length_at) {
  std::string first;
  int bad = 0;
  auto check = [&](const AnmRec& r, const uint8_t* counts, const uint32_t* offsets,
                   const char* what) {
    // Directions are counted until the first zero frame count, the same way LoadRec reads them.
    for (int d = 0; d < kAnmDirs && counts[d] != 0; ++d) {
      const uint64_t at = offsets[d];
      // A length is read only when its 4 bytes lie inside the file. In a 1000-byte file, offset
      // 997 gives "offset past the end", and offset 900 with length 200 ends at 1104 and "runs
      // past the end".
      const auto len = at + 4 <= file_size ? length_at(at) : std::nullopt;
      const char* why = !len                        ? "block offset past the end"
                        : at + 4 + *len > file_size ? "block runs past the end"
                                                    : nullptr;
      // Every bad block is counted, but only the first one is described.
      if (why && bad++ == 0)
        first = "action \"" + std::string(r.Name, strnlen(r.Name, sizeof r.Name)) + "\" " + what +
                " direction " + std::to_string(d) + ": " + why;
    }
  };
  for (const AnmRec& r : recs) {
    check(r, r.Dir, r.DirOffset, "body");
    check(r, r.ShadowDir, r.ShadowDirOffset, "shadow");
  }
  // For example, three bad blocks give the first description followed by " (and 2 more)".
  if (bad > 1) first += " (and " + std::to_string(bad - 1) + " more)";
  return first;
}

AnmData::AnmData(const std::string& name) {
  // Names in the data have at most 15 characters; a longer one is cut to fit.
  std::snprintf(Name, sizeof Name, "%s", name.c_str());
  const std::string rel = "Data\\Anm\\" + name + ".Anm";
  auto path = GameRoot ? GameRoot->Resolve(rel) : std::nullopt;
  if (!path) return;  // no file: no records, nothing drawn
  path_ = path->string();
  std::string error;
  file_ = platform::OpenFileForReading(*path, &error);
  if (!file_) {
    platform::LogProblem("meridian: %s\n", error.c_str());
    return;
  }
  uint8_t header[kAnmHeaderSize];
  if (std::fread(header, 1, sizeof header, file_) != sizeof header) {
    platform::LogProblem("meridian: \"%s\": shorter than its header\n", rel.c_str());
    return;
  }
  Header = ParseAnmHeader(header);
  std::fseek(file_, 0, SEEK_END);
  const long size = std::ftell(file_);
  // The bytes left after the header; a file no larger than the header leaves 0.
  const uint64_t room =
      size > static_cast<long>(kAnmHeaderSize) ? static_cast<uint64_t>(size) - kAnmHeaderSize : 0;
  const uint64_t count = Header.RecCount;
  // The count is 32-bit and the product is 64-bit, so it cannot overflow.
  if (count * kAnmRecSize > room) {
    // A count the file cannot hold means the header is damaged, and so is everything it leads
    // to: the figure is drawn as if its file were missing.
    platform::LogProblem("meridian: \"%s\": damaged: %u action records do not fit the file\n",
                         rel.c_str(), Header.RecCount);
    std::fclose(file_);
    file_ = nullptr;
    return;
  }
  std::vector<uint8_t> recs(static_cast<size_t>(count) * kAnmRecSize);
  std::fseek(file_, static_cast<long>(kAnmHeaderSize), SEEK_SET);
  // A failed read leaves Recs empty, so every selection returns Result 0.
  if (!recs.empty() && std::fread(recs.data(), 1, recs.size(), file_) != recs.size()) return;
  for (size_t i = 0; i < count; ++i) Recs.push_back(ParseAnmRec(recs.data() + i * kAnmRecSize));
  // A file cut short is said once here; each block that cannot be read is still skipped when
  // its action is first shown.
  const std::string problem =
      AnmBlocksProblem(Recs, size > 0 ? static_cast<uint64_t>(size) : 0,
                       [&](uint64_t at) -> std::optional<uint32_t> {
                         uint8_t len[4];
                         if (std::fseek(file_, static_cast<long>(at), SEEK_SET) != 0 ||
                             std::fread(len, 1, sizeof len, file_) != sizeof len)
                           return std::nullopt;
                         return LoadU32(len);
                       });
  if (!problem.empty()) {
    platform::LogProblem("meridian: \"%s\": damaged: %s\n", rel.c_str(), problem.c_str());
    // From here on, ReadBlock skips unreadable blocks without repeating the report.
    blocks_said_ = true;
  }
  // These per-record slots let Select and LoadRec index by record number.
  body_.resize(Recs.size());
  shadow_.resize(Recs.size());
  loaded_.resize(Recs.size());
}

AnmData::~AnmData() {
  AnmFrames().Forget(*this);
  if (file_) std::fclose(file_);
}

// Linear search; the first record with that code wins.
int AnmData::FindRecByCode(int code) const {
  for (size_t i = 0; i < Recs.size(); ++i)
    if (Recs[i].Code == code) return static_cast<int>(i);
  return -1;
}

int AnmData::FindRecByName(const char* name) const {
  if (!name) return -1;
  const std::string key = FoldCase(name);
  for (size_t i = 0; i < Recs.size(); ++i)
    if (FoldCase(Recs[i].Name) == key) return static_cast<int>(i);
  return -1;
}

AnmData::Selection AnmData::SelectRec(int code, int dir) {
  const int rec = FindRecByCode(code);
  // An unknown code or name falls back to record 0.
  return Select(rec < 0 ? 0 : rec, dir);
}

AnmData::Selection AnmData::SelectRecByName(const char* name, int dir) {
  const int rec = FindRecByName(name);
  return Select(rec < 0 ? 0 : rec, dir);
}

AnmData::Selection AnmData::Select(int rec, int dir) {
  Selection s;
  if (Recs.empty()) return s;
  s.Rec = rec;
  const AnmRec& r = Recs[static_cast<size_t>(rec)];
  // An out-of-range direction, or one with no frames, falls back to direction 0. For example, dir
  // 20 selects 0.
  s.Dir = (dir >= 0 && dir < kAnmDirs && r.Dir[dir] != 0) ? dir : 0;
  // The first selection of a record loads every one of its directions, not only the one asked for.
  if (!loaded_[static_cast<size_t>(rec)]) LoadRec(rec);
  s.Body = body_[static_cast<size_t>(rec)][static_cast<size_t>(s.Dir)].get();
  s.Shadow = shadow_[static_cast<size_t>(rec)][static_cast<size_t>(s.Dir)].get();
  // Result is 2 only when a shadow block was loaded for the chosen direction.
  s.Result = s.Shadow ? 2 : 1;
  return s;
}

std::unique_ptr<AnmBlock> AnmData::ReadBlock(uint32_t offset, int frames, const char* what,
                                             int dir) {
  uint8_t len[4];
  auto fail = [&](const std::string& why) -> std::unique_ptr<AnmBlock> {
    platform::LogProblem("meridian: \"%s\": %s block of direction %d: %s\n", path_.c_str(), what,
                         dir, why.c_str());
    return nullptr;
  };
  if (!file_ || std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0 ||
      std::fread(len, 1, 4, file_) != 4)
    // A block outside the file was told when the file was opened.
    return blocks_said_ ? nullptr : fail("its offset lies past the end of the file");
  const uint32_t n = LoadU32(len);
  const long here = std::ftell(file_);
  std::fseek(file_, 0, SEEK_END);
  const long end = std::ftell(file_);
  // The length must fit in what remains after the length field. For example, end 1000 and here 904
  // leave 96 bytes, so n = 200 fails.
  if (here < 0 || end < here || n > static_cast<uint64_t>(end - here))
    return blocks_said_ ? nullptr : fail("its length runs past the end of the file");
  // Return to just after the length field, since measuring the file moved the position to its end.
  std::fseek(file_, here, SEEK_SET);
  auto block = std::make_unique<AnmBlock>();
  block->Bytes.resize(n);
  if (n && std::fread(block->Bytes.data(), 1, n, file_) != n) return fail("read failed");
  std::vector<std::string> problems;
  block->Frames = ParseAnmFrames(block->Bytes, frames, &problems);
  // Only the first problem is logged. The block is still kept, and DecodeFrame refuses its invalid
  // frames.
  if (!problems.empty()) fail(problems.front());
  return block;
}

void AnmData::LoadRec(int rec) {
  const AnmRec& r = Recs[static_cast<size_t>(rec)];
  auto& body = body_[static_cast<size_t>(rec)];
  auto& shadow = shadow_[static_cast<size_t>(rec)];
  // Once only, even when direction 0 fails: figures and the frame cache hold the blocks read.
  loaded_[static_cast<size_t>(rec)] = true;
  for (int d = 0; d < kAnmDirs && r.Dir[d] != 0; ++d)
    body[static_cast<size_t>(d)] = ReadBlock(r.DirOffset[d], r.Dir[d], "body", d);
  // A shadow list is indexed with the body's frame numbers.
  for (int d = 0; d < kAnmDirs && r.ShadowDir[d] != 0; ++d)
    shadow[static_cast<size_t>(d)] =
        ReadBlock(r.ShadowDirOffset[d], std::max<int>(r.Dir[d], 1), "shadow", d);
}

bool AnmData::DecodeFrame(Texture* surface, const AnmBlock& block, int frame) const {
  if (!surface || frame < 0 || frame >= static_cast<int>(block.Frames.size())) return false;
  const AnmFrame& f = block.Frames[static_cast<size_t>(frame)];
  // The frame must fit inside the texture; a larger frame is refused rather than clipped.
  if (!f.Valid || static_cast<uint32_t>(f.Width) > surface->Width() ||
      static_cast<uint32_t>(f.Height) > surface->Height())
    return false;
  const auto bytes = block.Image(f);
  D3DLOCKED_RECT lr;
  // A non-zero encoding means RLE16 images, which are decoded only into 16-bit surfaces.
  if (Header.Encoding != 0) {
    auto img = ParseT16(bytes, nullptr);
    if (!img || img->width > surface->Width() || img->height > surface->Height()) return false;
    if (BytesPerPixel(surface->Format()) != 2 || FAILED(surface->LockRect(0, &lr, nullptr, 0)))
      return false;
    const bool ok =
        DecodeRLE16(img->rows, static_cast<uint8_t*>(lr.pBits), static_cast<int>(img->width),
                    static_cast<int>(img->height), lr.Pitch);
    surface->UnlockRect(0);
    return ok;
  }
  // Otherwise the bytes are an image file. Its ARGB pixels are copied as they are to 32-bit
  // surfaces, or packed to the surface's 16-bit format.
  auto img = DecodeImage(bytes, nullptr);
  if (!img || static_cast<uint32_t>(img->width) > surface->Width() ||
      static_cast<uint32_t>(img->height) > surface->Height() ||
      FAILED(surface->LockRect(0, &lr, nullptr, 0)))
    return false;
  const uint32_t bpp = BytesPerPixel(surface->Format());
  for (int y = 0; y < img->height; ++y) {
    // Rows are stepped by the locked pitch, which can be wider than the image.
    auto* row = static_cast<uint8_t*>(lr.pBits) + static_cast<ptrdiff_t>(y) * lr.Pitch;
    for (int x = 0; x < img->width; ++x) {
      const uint32_t p = img->argb[static_cast<size_t>(y) * img->width + x];
      if (bpp == 4) {
        std::memcpy(row + 4 * x, &p, 4);
      } else {
        const uint16_t v = PackPixel16(surface->Format(), p);
        std::memcpy(row + 2 * x, &v, 2);
      }
    }
  }
  surface->UnlockRect(0);
  return true;
}

AnmHandle LoadAnm(const char* name) {
  if (!name) return {};
  char cut[16];
  // The name is cut to 15 characters, as AnmData::Name is, so a long name matches the object it
  // created.
  std::snprintf(cut, sizeof cut, "%s", name);
  const std::string key = FoldCase(cut);
  for (AnmData* a : AnmCache)
    if (FoldCase(a->Name) == key) return AnmHandle(a);
  // An object is made and cached even when its file is missing, so later loads of that name reuse
  // the empty object.
  auto* a = new AnmData(name);
  AnmCache.push_back(a);
  return AnmHandle(a);
}

void AnmHandle::Reset() {
  AnmData* p = std::exchange(p_, nullptr);
  // Only the handle that drops the count to zero removes the object from the cache and deletes it.
  if (!p || --p->ref_count_ > 0) return;
  auto it = std::find(AnmCache.begin(), AnmCache.end(), p);
  if (it != AnmCache.end()) AnmCache.erase(it);
  delete p;
}

void ClearAnmCache() {
  // An empty cache is the expected state. Anything still held is listed with its handle count and
  // left alone, and debug builds also abort.
  if (AnmCache.empty()) return;
  std::string names;
  for (const AnmData* a : AnmCache)
    names += std::string(names.empty() ? "" : ", ") + a->Name + " (" + std::to_string(a->Users()) +
             " handles)";
  platform::LogProblem("anim: animation files still held while the cache is cleared: %s\n",
                       names.c_str());
#ifndef NDEBUG
  std::abort();
#endif
}
