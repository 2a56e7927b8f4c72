#pragma once
// Animation files, Data\Anm\<name>.Anm: a 48-byte header, action records of 380 bytes, and per
// action and direction a frame block (a length, a table of 32-byte frame records, the frame
// images). One AnmData per file name is shared, through AnmHandle, by every figure and effect
// that uses it; an action's blocks are read on its first selection and kept.
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/Texture.h"

constexpr size_t kAnmHeaderSize = 48;
constexpr size_t kAnmRecSize = 380;
constexpr size_t kAnmFrameSize = 32;
constexpr int kAnmDirs = 16;

struct AnmHeader {
  uint32_t RecCount = 0;
  uint32_t BodyWidth = 0, BodyHeight = 0;
  uint32_t ShadowWidth = 0, ShadowHeight = 0;
  uint32_t Encoding = 0;  // 0: image files in memory; otherwise RLE16 images
};

struct AnmRec {
  int32_t Code = 0;
  char Name[16] = {};
  uint8_t Dir[kAnmDirs] = {};
  uint8_t ShadowDir[kAnmDirs] = {};
  uint32_t DirOffset[kAnmDirs] = {};
  uint32_t ShadowDirOffset[kAnmDirs] = {};
};

// The one verdict on where an .Anm file's blocks lie, shared by the game (when it opens the
// file, so that a file cut short is said even if its last actions are never shown) and
// `meridian-tool check`: "" when every block of every action lies inside the file, else the
// first that does not ("action "X" body direction 2: block runs past the end") and how many
// more. `length_at` gives the 4-byte length stored at an offset, nullopt past the end.
std::string AnmBlocksProblem(std::span<const AnmRec> recs, uint64_t file_size,
                             const std::function<std::optional<uint32_t>(uint64_t)>& length_at);

struct AnmFrame {
  int32_t OffsetX = 0, OffsetY = 0;
  int32_t Width = 0, Height = 0;
  uint32_t DataSize = 0;
  int32_t DataOffset = 0;  // from the first byte of the block's length field
  bool Valid = false;      // the image lies inside its block
};

// One loaded frame block: the bytes after its length, and its frame records.
struct AnmBlock {
  std::vector<uint8_t> Bytes;
  std::vector<AnmFrame> Frames;
  std::span<const uint8_t> Image(const AnmFrame& f) const {
    return {Bytes.data() + (f.DataOffset - 4), f.DataSize};
  }
};

AnmHeader ParseAnmHeader(const uint8_t* p);
AnmRec ParseAnmRec(const uint8_t* p);
// The frame table of a block of `count` frames; frames whose image lies outside the block are
// marked invalid and described in `problems`.
std::vector<AnmFrame> ParseAnmFrames(std::span<const uint8_t> block, int count,
                                     std::vector<std::string>* problems);

class AnmData {
 public:
  struct Selection {
    int Rec = 0;
    int Dir = 0;
    const AnmBlock* Body = nullptr;
    const AnmBlock* Shadow = nullptr;
    int Result = 0;  // 2 with a shadow list, 1 without, 0 when the file has no records
  };

  // Opens the file of the game root; a missing or short file gives an object with no records.
  explicit AnmData(const std::string& name);
  ~AnmData();
  AnmData(const AnmData&) = delete;
  AnmData& operator=(const AnmData&) = delete;

  int FindRecByCode(int code) const;
  int FindRecByName(const char* name) const;
  Selection SelectRec(int code, int dir);
  Selection SelectRecByName(const char* name, int dir);
  // Decodes a frame into the top-left Width × Height of level 0 of the texture (16-bit).
  bool DecodeFrame(platform::Texture* surface, const AnmBlock& block, int frame) const;

  char Name[16] = {};
  AnmHeader Header;
  std::vector<AnmRec> Recs;

  // How many handles hold this object.
  int Users() const { return ref_count_; }

 private:
  friend class AnmHandle;
  Selection Select(int rec, int dir);
  void LoadRec(int rec);
  std::unique_ptr<AnmBlock> ReadBlock(uint32_t offset, int frames, const char* what, int dir);

  std::FILE* file_ = nullptr;
  std::string path_;
  bool blocks_said_ = false;  // the blocks outside the file were told when it was opened
  std::vector<std::array<std::unique_ptr<AnmBlock>, kAnmDirs>> body_, shadow_;
  std::vector<bool> loaded_;
  int ref_count_ = 0;
};

// A counted reference to one cached AnmData. Copies share it; when the last handle lets go the
// object leaves the cache and is deleted, so nothing that still draws with it can lose it.
class AnmHandle {
 public:
  AnmHandle() = default;
  AnmHandle(const AnmHandle& other) : AnmHandle(other.p_) {}
  AnmHandle(AnmHandle&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  AnmHandle& operator=(AnmHandle other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }
  ~AnmHandle() { Reset(); }

  void Reset();
  AnmData* get() const { return p_; }
  AnmData* operator->() const { return p_; }
  AnmData& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  friend AnmHandle LoadAnm(const char* name);
  explicit AnmHandle(AnmData* p) : p_(p) {
    if (p_) ++p_->ref_count_;
  }
  AnmData* p_ = nullptr;
};

// Every live AnmData, in order of creation (not owned: the handles own them).
extern std::vector<AnmData*> AnmCache;
// A handle to the shared object of that name (found without regard to case, else opened and
// added); an empty handle for a null name.
AnmHandle LoadAnm(const char* name);
// For the moments when no figure may be left (tests, shutdown): every object must already be
// gone with its last handle. A handle still alive here is a bug: debug builds stop with a
// message naming the files; release builds report them and leave them to their handles.
void ClearAnmCache();
