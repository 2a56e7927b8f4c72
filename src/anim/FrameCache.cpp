#include "anim/FrameCache.h"

#include <functional>
#include <utility>

using namespace platform;

size_t FrameCache::KeyHash::operator()(const Key& k) const {
  size_t h = std::hash<const void*>()(k.block);
  auto mix = [&h](size_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
  mix(std::hash<const void*>()(k.anm));
  mix(static_cast<size_t>(k.frame));
  mix(static_cast<size_t>(k.width) << 16 | k.height);
  return h;
}

FrameCache::Frame FrameCache::Get(const AnmData& anm, const AnmBlock& block, int frame,
                                  uint32_t width, uint32_t height) {
  const Key key{&anm, &block, frame, width, height};
  if (auto it = entries_.find(key); it != entries_.end()) {
    ++hits_;
    ages_.splice(ages_.begin(), ages_, it->second.age);
    return it->second.frame;
  }
  ++misses_;
  Frame tex(Texture::Create(width, height, D3DFMT_A4R4G4B4, nullptr));
  if (tex && !anm.DecodeFrame(tex.get(), block, frame)) tex.reset();
  // The copy drawing reads; the 16-bit pixels as decoded go once it is built.
  const size_t bytes = tex ? static_cast<size_t>(width) * height * kBytesPerShownPixel : 0;
  ages_.push_front(key);
  entries_.emplace(key, Entry{tex, bytes, ages_.begin()});
  bytes_ += bytes;
  Trim();
  return tex;
}

void FrameCache::Trim() {
  // The newest entry stays even alone over the bound: it is being shown.
  while (bytes_ > limit_ && ages_.size() > 1) {
    auto it = entries_.find(ages_.back());
    bytes_ -= it->second.bytes;
    entries_.erase(it);
    ages_.pop_back();
  }
}

void FrameCache::Forget(const AnmData& anm) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->first.anm == &anm) {
      bytes_ -= it->second.bytes;
      ages_.erase(it->second.age);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

void FrameCache::Clear() {
  entries_.clear();
  ages_.clear();
  bytes_ = 0;
  hits_ = misses_ = 0;
}

void FrameCache::SetLimit(size_t bytes) {
  limit_ = bytes;
  Trim();
}

FrameCache& AnmFrames() {
  // Never destroyed: animation files let go of their frames from destructors that may run
  // after those of this file's statics.
  static auto* cache = new FrameCache(kDefaultFrameBytes);
  return *cache;
}
