#pragma once
// Animation files, Data\Anm\<name>.Anm: a 48-byte header, action records of 380 bytes, and per
// action and direction a frame block (a length, a table of 32-byte frame records, the frame
// images). One AnmData per file name is shared by every figure and effect that uses it; an
// action's blocks are read on its first selection and kept.
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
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
  int RefCount = 0;

 private:
  Selection Select(int rec, int dir);
  void LoadRec(int rec);
  std::unique_ptr<AnmBlock> ReadBlock(uint32_t offset, int frames, const char* what, int dir);

  std::FILE* file_ = nullptr;
  std::string path_;
  std::vector<std::array<std::unique_ptr<AnmBlock>, kAnmDirs>> body_, shadow_;
};

// Every live AnmData, in order of creation.
extern std::vector<AnmData*> AnmCache;
// The shared object of that name (found without regard to case, else opened and added). The
// caller increments RefCount.
AnmData* LoadAnm(const char* name);
// Decrements RefCount; at 0 the object leaves the cache and is deleted.
void ReleaseAnm(AnmData* anm);
// Every cached object destroyed (a new map is being loaded).
void ClearAnmCache();
