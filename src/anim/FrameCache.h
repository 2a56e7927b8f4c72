#pragma once
// Decoded animation frames, shared. A frame of a file is decoded once into a texture of the size
// the file's header gives its body or shadow pictures, and every figure and effect showing that
// frame draws the same texture. Frames no one shows any more stay while they fit the memory
// bound, the longest unasked-for leaving first; a frame still shown when it leaves lives on with
// those who show it, so the bound never takes a picture from under a figure.
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>

#include "anim/AnmData.h"
#include "platform/Texture.h"

class FrameCache {
 public:
  using Frame = std::shared_ptr<platform::Texture>;

  explicit FrameCache(size_t byte_limit) : limit_(byte_limit) {}
  FrameCache(const FrameCache&) = delete;
  FrameCache& operator=(const FrameCache&) = delete;

  // The frame of the block decoded into the top-left of a width × height A4R4G4B4 texture (the
  // rest transparent); null when it cannot be decoded (no such frame, damaged, or too large). A
  // failure is remembered too, so a bad frame is not decoded again each time it comes round.
  Frame Get(const AnmData& anm, const AnmBlock& block, int frame, uint32_t width, uint32_t height);
  // Drops every frame of the file: its blocks are about to go, and their addresses may be reused.
  void Forget(const AnmData& anm);
  // Drops every frame and zeroes the counts.
  void Clear();

  // The bound on the bytes of the textures held, counted as drawn (one 32-bit copy); a new bound
  // lower than what is held evicts at once.
  void SetLimit(size_t bytes);
  size_t Limit() const { return limit_; }
  size_t Bytes() const { return bytes_; }
  size_t Size() const { return entries_.size(); }
  uint64_t Hits() const { return hits_; }
  uint64_t Misses() const { return misses_; }

 private:
  struct Key {
    const AnmData* anm;
    const AnmBlock* block;
    int frame;
    uint32_t width, height;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  struct Entry {
    Frame frame;
    size_t bytes = 0;
    std::list<Key>::iterator age;
  };
  void Trim();

  size_t limit_;
  size_t bytes_ = 0;
  uint64_t hits_ = 0, misses_ = 0;
  std::unordered_map<Key, Entry, KeyHash> entries_;
  std::list<Key> ages_;  // most recently asked for first
};

// A frame held in the cache is drawn, so it keeps only the ARGB8888 copy drawing reads.
constexpr size_t kBytesPerShownPixel = 4;
// The bound of the shared cache: about 250 frames of a 96 × 128 figure with its shadow, where a
// figure loops through at most 16 and a busy map shows a dozen figures and a few effects. On the
// soaks of scripts/soak.sh it decodes 3.3 % (town) and 1.8 % (mine) of the frames asked for,
// against 1.1 % and 0.6 % (each frame once) with no bound, for 13 and 27 MiB less at the peak.
constexpr size_t kDefaultFrameBytes = size_t{16} << 20;

// The cache every figure and effect draws from; kDefaultFrameBytes unless set otherwise.
FrameCache& AnmFrames();
