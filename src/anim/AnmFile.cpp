/*
 * Converts between an in-memory animation description and the bytes of an animation file. BuildAnm
 * writes a header, one fixed-size record per action and then, action by action, a frame block for
 * every body direction followed by every shadow direction. It stores each block's absolute offset
 * and frame count in the record. Block lays out a block as a length, a frame table and the encoded
 * images, which FrameImage produces as RLE16 or TGA. ReadAnm walks the same records, checks each
 * offset and length against the file, and decodes the frames back to ARGB under one pixel budget
 * for the whole file.
 */
#include "anim/AnmFile.h"

#include <algorithm>
#include <cstring>

#include "anim/AnmData.h"
#include "gfx/Rle16.h"
#include "platform/Endian.h"
#include "platform/ImageIO.h"
#include "platform/Texture.h"

namespace {
void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  platform::StoreU32(out.data() + at, v);
}

// Encodes one frame as a TGA file, or as a T16 image of RLE16-packed 16-bit pixels, following the
// file-wide encoding flag.
std::vector<uint8_t> FrameImage(const AnmImage& img, bool rle) {
  if (!rle) return platform::EncodeTga(img.Argb.data(), img.Width, img.Height, false, false);
  std::vector<uint16_t> px(img.Argb.size());
  // BuildT16 records the same format number 26, and ReadAnm passes it to ExpandPixel16, so writing
  // and reading convert with one pixel layout.
  for (size_t i = 0; i < px.size(); ++i) px[i] = platform::PackPixel16(26, img.Argb[i]);
  const auto rows = EncodeRLE16(px.data(), img.Width, img.Height, img.Width);
  return BuildT16(static_cast<uint32_t>(img.Width), static_cast<uint32_t>(img.Height), 26, rows);
}

// A frame block: its length, the frame table, then the images.
std::vector<uint8_t> Block(const std::vector<AnmImage>& frames, bool rle) {
  std::vector<std::vector<uint8_t>> images;
  for (const auto& f : frames) images.push_back(FrameImage(f, rle));
  // The stored length counts the frame table and the images but not the 4-byte length field
  // itself; for 2 frames with images of 300 and 500 bytes it is 2 × kAnmFrameSize + 800.
  size_t size = frames.size() * kAnmFrameSize;
  for (const auto& i : images) size += i.size();
  // Zero-filled, so bytes 20 to 23 of every frame entry, which nothing here writes, stay zero.
  std::vector<uint8_t> out(4 + frames.size() * kAnmFrameSize);
  Put32(out, 0, static_cast<uint32_t>(size));
  for (size_t k = 0; k < frames.size(); ++k) {
    const size_t at = 4 + k * kAnmFrameSize;
    Put32(out, at, static_cast<uint32_t>(frames[k].OffsetX));
    Put32(out, at + 4, static_cast<uint32_t>(frames[k].OffsetY));
    Put32(out, at + 8, static_cast<uint32_t>(frames[k].Width));
    Put32(out, at + 12, static_cast<uint32_t>(frames[k].Height));
    Put32(out, at + 16, static_cast<uint32_t>(images[k].size()));
    Put32(out, at + 24, static_cast<uint32_t>(out.size() + 0));  // patched below
  }
  // Images are appended in frame order, so out.size() just before each insert is that image's
  // start; with 2 frames, image 0 starts at 4 + 2 × kAnmFrameSize and image 1 starts image 0's
  // size later.
  for (size_t k = 0; k < frames.size(); ++k) {
    // Counted from the first byte of the length field.
    Put32(out, 4 + k * kAnmFrameSize + 24, static_cast<uint32_t>(out.size()));
    out.insert(out.end(), images[k].begin(), images[k].end());
  }
  return out;
}
}  // namespace

std::optional<std::vector<uint8_t>> BuildAnm(const AnmFileSpec& desc, std::string* error) {
  // Records the reason when the caller asked for one and turns the whole build into a failure, so
  // nothing partly built is returned.
  auto fail = [&](const std::string& why) -> std::optional<std::vector<uint8_t>> {
    if (error) *error = why;
    return std::nullopt;
  };
  // Zero-filled, so unused name bytes, direction counts and block offsets read back as zero, and
  // ReadAnm ends a direction list at its first zero count.
  std::vector<uint8_t> out(kAnmHeaderSize + desc.Actions.size() * kAnmRecSize, 0);
  Put32(out, 0, static_cast<uint32_t>(desc.Actions.size()));
  Put32(out, 8, desc.BodyWidth);
  Put32(out, 12, desc.BodyHeight);
  Put32(out, 16, desc.ShadowWidth);
  Put32(out, 20, desc.ShadowHeight);
  Put32(out, 24, desc.Rle16 ? 1 : 0);
  for (size_t a = 0; a < desc.Actions.size(); ++a) {
    const AnmAction& act = desc.Actions[a];
    // The name field runs from +4 to the counts at +20, which is 16 bytes; a name of at most 15
    // bytes keeps at least one zero byte after it.
    if (act.Name.size() >= 16)
      return fail("action name \"" + act.Name + "\" is longer than 15 bytes");
    // A record has kAnmDirs count and offset slots for the body and for the shadow; a seventeenth
    // body offset would land on the shadow counts' neighbours at +124.
    if (act.Dirs.size() > kAnmDirs || act.Shadows.size() > kAnmDirs)
      return fail("action \"" + act.Name + "\" has more than 16 directions");
    const size_t rec = kAnmHeaderSize + a * kAnmRecSize;
    Put32(out, rec, static_cast<uint32_t>(act.Code));
    std::memcpy(out.data() + rec + 4, act.Name.data(), act.Name.size());
    // Validates and appends the blocks of one direction list. count_at and offset_at are the
    // positions inside the record of its count bytes and its four-byte block offsets. On the first
    // bad direction it sets error itself and returns false.
    auto add_blocks = [&](const std::vector<std::vector<AnmImage>>& dirs, size_t count_at,
                          size_t offset_at, uint32_t tw, uint32_t th) -> bool {
      for (size_t d = 0; d < dirs.size(); ++d) {
        // A count must fit its single byte, and a zero count would end ReadAnm's direction list
        // early.
        if (dirs[d].empty() || dirs[d].size() > 255) {
          if (error)
            *error = "action \"" + act.Name + "\" direction " + std::to_string(d) +
                     " needs 1 to 255 frames";
          return false;
        }
        // Each frame must have pixels, fit the texture size from the header and carry exactly
        // Width × Height ARGB values; a 10 × 20 frame needs 200.
        for (const auto& f : dirs[d])
          if (f.Width <= 0 || f.Height <= 0 || static_cast<uint32_t>(f.Width) > tw ||
              static_cast<uint32_t>(f.Height) > th ||
              f.Argb.size() != static_cast<size_t>(f.Width) * static_cast<size_t>(f.Height)) {
            if (error)
              *error = "action \"" + act.Name + "\" direction " + std::to_string(d) +
                       ": a frame is empty or larger than its texture";
            return false;
          }
        out[rec + count_at + d] = static_cast<uint8_t>(dirs[d].size());
        // Checked before the offset is stored, because offsets are 32-bit and the current end is
        // where the block will start.
        if (out.size() > 0x7FFFFFFF) {
          if (error) *error = "the file would exceed 2 GiB";
          return false;
        }
        // The absolute file position of this block's length field.
        Put32(out, rec + offset_at + 4 * d, static_cast<uint32_t>(out.size()));
        const auto block = Block(dirs[d], desc.Rle16);
        out.insert(out.end(), block.begin(), block.end());
      }
      return true;
    };
    // Body counts sit at +20 with offsets at +60, and shadow counts at +36 with offsets at +124;
    // 124 + 16 × 4 = 188 bytes of the record are used. All of an action's body blocks come before
    // its shadow blocks.
    if (!add_blocks(act.Dirs, 20, 60, desc.BodyWidth, desc.BodyHeight)) return std::nullopt;
    if (!add_blocks(act.Shadows, 36, 124, desc.ShadowWidth, desc.ShadowHeight)) return std::nullopt;
  }
  return out;
}

std::optional<AnmFileSpec> ReadAnm(std::span<const uint8_t> file,
                                   std::vector<std::string>* problems) {
  auto note = [&](const std::string& p) {
    if (problems) problems->push_back(p);
  };
  if (file.size() < kAnmHeaderSize) {
    note("shorter than its 48-byte header");
    return std::nullopt;
  }
  const AnmHeader h = ParseAnmHeader(file.data());
  AnmFileSpec desc;
  desc.BodyWidth = h.BodyWidth;
  desc.BodyHeight = h.BodyHeight;
  desc.ShadowWidth = h.ShadowWidth;
  desc.ShadowHeight = h.ShadowHeight;
  // Any nonzero encoding word counts as RLE16, which matches BuildAnm writing 1.
  desc.Rle16 = h.Encoding != 0;
  // The number of whole records that fit after the header; with room for 2.5 records, fit is 2, so
  // a header that claims 3 is refused.
  const size_t fit = (file.size() - kAnmHeaderSize) / kAnmRecSize;
  if (h.RecCount > fit) {
    // The header is damaged: the records it would lead to are junk, so none is read.
    note("damaged: " + std::to_string(h.RecCount) + " action records do not fit the file");
    return std::nullopt;
  }
  const size_t count = h.RecCount;
  // A few bytes of RLE16 can stand for millions of pixels: the pictures of one file are capped
  // so that a damaged or hostile file cannot exhaust memory.
  uint64_t pixels_left = 256ull << 20;
  for (size_t a = 0; a < count; ++a) {
    const AnmRec r = ParseAnmRec(file.data() + kAnmHeaderSize + a * kAnmRecSize);
    AnmAction act;
    act.Code = r.Code;
    act.Name = r.Name;
    auto read_dirs = [&](const uint8_t* counts, const uint32_t* offsets, bool shadow,
                         std::vector<std::vector<AnmImage>>& dirs) {
      // Reading stops at the first zero count, because BuildAnm never writes one for a present
      // direction. A damaged direction still pushes an empty list, so dirs[d] stays direction d.
      for (int d = 0; d < kAnmDirs && counts[d] != 0; ++d) {
        const std::string where = "action \"" + act.Name + "\" " + (shadow ? "shadow" : "body") +
                                  " direction " + std::to_string(d) + ": ";
        std::vector<AnmImage> frames;
        // Widened to 64 bits so at + 4 + len cannot wrap; at = 100 and len = 50 need a file of at
        // least 154 bytes.
        const uint64_t at = offsets[d];
        if (at + 4 > file.size()) {
          note(where + "block offset past the end");
          dirs.push_back(frames);
          continue;
        }
        const uint32_t len = platform::LoadU32(file.data() + at);
        if (at + 4 + len > file.size()) {
          note(where + "block runs past the end");
          dirs.push_back(frames);
          continue;
        }
        AnmBlock block;
        block.Bytes.assign(file.begin() + static_cast<ptrdiff_t>(at + 4),
                           file.begin() + static_cast<ptrdiff_t>(at + 4 + len));
        std::vector<std::string> bad;
        // The frame count to expect: a body block uses its own record count, and a shadow block
        // uses the body count of the same direction, at least 1.
        block.Frames =
            ParseAnmFrames(block.Bytes, shadow ? std::max<int>(r.Dir[d], 1) : counts[d], &bad);
        for (const auto& b : bad) note(where + b);
        // Frames the parser marks invalid are dropped, so a direction may come back with fewer
        // frames than its count.
        for (const AnmFrame& f : block.Frames) {
          AnmImage img;
          img.OffsetX = f.OffsetX;
          img.OffsetY = f.OffsetY;
          if (!f.Valid) continue;
          const auto bytes = block.Image(f);
          if (desc.Rle16) {
            std::string why;
            auto t16 = ParseT16(bytes, &why);
            std::vector<uint16_t> px;
            const uint32_t tw = shadow ? h.ShadowWidth : h.BodyWidth;
            const uint32_t th = shadow ? h.ShadowHeight : h.BodyHeight;
            if (t16 && (t16->width > tw || t16->height > th)) {
              why = "frame larger than its texture";
              t16.reset();
            }
            // Checked before px is sized, so a small T16 that claims a huge area allocates
            // nothing.
            if (t16 && static_cast<uint64_t>(t16->width) * t16->height > pixels_left) {
              why = "the file's pictures exceed 256 million pixels";
              t16.reset();
            }
            if (t16) {
              // Deducted before decoding, so a frame that then fails to decode still uses up its
              // share.
              pixels_left -= static_cast<uint64_t>(t16->width) * t16->height;
              px.resize(static_cast<size_t>(t16->width) * t16->height);
              // The destination stride is in bytes: width pixels of 2 bytes each.
              if (!DecodeRLE16(t16->rows, reinterpret_cast<uint8_t*>(px.data()),
                               static_cast<int>(t16->width), static_cast<int>(t16->height),
                               static_cast<int>(t16->width) * 2, &why))
                t16.reset();
            }
            if (!t16) {
              note(where + why);
              continue;
            }
            img.Width = static_cast<int>(t16->width);
            img.Height = static_cast<int>(t16->height);
            for (uint16_t p : px) img.Argb.push_back(platform::ExpandPixel16(26, p));
          } else {
            std::string why;
            auto decoded = platform::DecodeImage(bytes, &why);
            if (!decoded) {
              note(where + why);
              continue;
            }
            platform::Image picture = std::move(*decoded);
            // In this branch the picture is already decoded when the budget is checked, so the
            // budget bounds only what is kept across frames.
            const uint64_t area = static_cast<uint64_t>(picture.width) * picture.height;
            if (area > pixels_left) {
              note(where + "the file's pictures exceed 256 million pixels");
              continue;
            }
            pixels_left -= area;
            img.Width = picture.width;
            img.Height = picture.height;
            img.Argb = std::move(picture.argb);
          }
          frames.push_back(std::move(img));
        }
        dirs.push_back(std::move(frames));
      }
    };
    read_dirs(r.Dir, r.DirOffset, false, act.Dirs);
    read_dirs(r.ShadowDir, r.ShadowDirOffset, true, act.Shadows);
    desc.Actions.push_back(std::move(act));
  }
  return desc;
}
