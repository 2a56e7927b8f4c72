#include "platform/Mixer.h"

#include <algorithm>
#include <cmath>

namespace platform {

float Mixer::Gain(int volume) {
  if (volume <= -10000) return 0.0f;
  if (volume >= 0) return 1.0f;
  return std::pow(10.0f, static_cast<float>(volume) / 2000.0f);
}

void Mixer::SetEndNotice(EndNotice notice) {
  std::lock_guard lock(mutex_);
  notice_ = std::move(notice);
}

void Mixer::SetSound(int voice, std::shared_ptr<const Pcm> pcm) {
  if (voice < 0 || voice >= kVoices) return;
  std::lock_guard lock(mutex_);
  voices_[voice] = Voice{};
  voices_[voice].pcm = std::move(pcm);
}

void Mixer::Play(int voice, bool loop, int volume, bool notify_end) {
  if (voice < 0 || voice >= kVoices) return;
  std::lock_guard lock(mutex_);
  Voice& v = voices_[voice];
  if (!v.pcm) return;
  v.pos = 0;
  v.playing = true;
  v.loop = loop;
  v.notify = notify_end;
  v.gain = Gain(volume);
}

void Mixer::Stop(int voice) {
  if (voice < 0 || voice >= kVoices) return;
  std::lock_guard lock(mutex_);
  voices_[voice].playing = false;
}

void Mixer::SetVolume(int voice, int volume) {
  if (voice < 0 || voice >= kVoices) return;
  std::lock_guard lock(mutex_);
  voices_[voice].gain = Gain(volume);
}

bool Mixer::Playing(int voice) const {
  if (voice < 0 || voice >= kVoices) return false;
  std::lock_guard lock(mutex_);
  return voices_[voice].playing;
}

size_t Mixer::Position(int voice) const {
  if (voice < 0 || voice >= kVoices) return 0;
  std::lock_guard lock(mutex_);
  return voices_[voice].pos;
}

void Mixer::QueueStream(const int16_t* frames, size_t count) {
  std::lock_guard lock(mutex_);
  // Drop what has been played before growing.
  if (stream_pos_ > 0 && stream_pos_ * 2 >= stream_.size()) {
    stream_.erase(stream_.begin(), stream_.begin() + static_cast<ptrdiff_t>(stream_pos_));
    stream_pos_ = 0;
  }
  stream_.insert(stream_.end(), frames, frames + count * kChannels);
}

void Mixer::ClearStream() {
  std::lock_guard lock(mutex_);
  stream_.clear();
  stream_pos_ = 0;
}

void Mixer::SetStreamVolume(int volume) {
  std::lock_guard lock(mutex_);
  stream_gain_ = Gain(volume);
}

size_t Mixer::StreamQueued() const {
  std::lock_guard lock(mutex_);
  return (stream_.size() - stream_pos_) / kChannels;
}

namespace {
// Plain loops over restrict-qualified spans, which the compiler turns into vector code; built
// twice, and the wider AVX2 build chosen at load time where the processor has it. The sums are
// the same either way: no fused multiply-add, the same operations per sample.
__attribute__((target_clones("avx2", "default"))) void AddScaled(float* __restrict dst,
                                                                 const int16_t* __restrict src,
                                                                 size_t n, float gain) {
  for (size_t k = 0; k < n; ++k) dst[k] += static_cast<float>(src[k]) * gain;
}

// Four voices added in one pass over the sum, in the same order as four passes would add them,
// so the result is the same to the bit while the sum is loaded and stored a quarter as often.
__attribute__((target_clones("avx2", "default"))) void AddScaled4(
    float* __restrict dst, const int16_t* __restrict a, const int16_t* __restrict b,
    const int16_t* __restrict c, const int16_t* __restrict d, size_t n, float ga, float gb,
    float gc, float gd) {
  for (size_t k = 0; k < n; ++k) {
    float s = dst[k];
    s += static_cast<float>(a[k]) * ga;
    s += static_cast<float>(b[k]) * gb;
    s += static_cast<float>(c[k]) * gc;
    s += static_cast<float>(d[k]) * gd;
    dst[k] = s;
  }
}

// Rounded half away from zero and clamped, as lround and a clamp give, without a call per
// sample: the truncated whole part and the exact remainder decide the rounding.
__attribute__((target_clones("avx2", "default"))) void ToSamples(int16_t* __restrict out,
                                                                 const float* __restrict acc,
                                                                 size_t n) {
  for (size_t k = 0; k < n; ++k) {
    // Selects rather than std::clamp's reference, so that the loop has no branch to vectorise.
    float c = acc[k];
    c = c < -32768.0f ? -32768.0f : c;
    c = c > 32767.0f ? 32767.0f : c;
    const int32_t whole = static_cast<int32_t>(c);
    const float part = c - static_cast<float>(whole);  // exact: both lie within one binade
    out[k] = static_cast<int16_t>(whole + (part >= 0.5f ? 1 : 0) - (part <= -0.5f ? 1 : 0));
  }
}
}  // namespace

void Mixer::Mix(int16_t* out, int frames) {
  std::vector<int> ended;
  EndNotice notice;
  {
    std::lock_guard lock(mutex_);
    notice = notice_;
    const size_t n = static_cast<size_t>(frames) * kChannels;
    // Grows once to the device's buffer size; the callback allocates nothing after that.
    acc_.assign(n, 0.0f);
    spans_.clear();
    for (int id = 0; id < kVoices; ++id) {
      Voice& v = voices_[id];
      if (!v.playing || !v.pcm || v.pcm->empty()) continue;
      const Pcm& pcm = *v.pcm;
      const size_t total = pcm.size() / kChannels;
      size_t i = 0;
      while (i < static_cast<size_t>(frames)) {
        if (v.pos >= total) {
          if (v.loop) {
            v.pos = 0;
          } else {
            v.playing = false;
            if (v.notify) ended.push_back(id);
            break;
          }
        }
        const size_t take = std::min(total - v.pos, static_cast<size_t>(frames) - i);
        if (v.gain > 0.0f)
          spans_.push_back(
              {i * kChannels, pcm.data() + v.pos * kChannels, take * kChannels, v.gain});
        v.pos += take;
        i += take;
      }
      if (v.playing && !v.loop && v.pos >= total) {
        v.playing = false;
        if (v.notify) ended.push_back(id);
      }
    }
    const size_t avail = stream_.size() - stream_pos_;
    const size_t take = std::min(avail, n);
    spans_.push_back({0, stream_.data() + stream_pos_, take, stream_gain_});
    stream_pos_ += take;
    // Voices in order, the stream last; runs of four spans over the same samples (voices that
    // neither start, end nor wrap in this buffer, the usual case) share one pass.
    for (size_t k = 0; k < spans_.size();) {
      const Span* p = spans_.data() + k;
      const bool four = k + 4 <= spans_.size() && std::all_of(p + 1, p + 4, [p](const Span& q) {
                          return q.at == p->at && q.count == p->count;
                        });
      if (four) {
        AddScaled4(acc_.data() + p->at, p[0].src, p[1].src, p[2].src, p[3].src, p->count, p[0].gain,
                   p[1].gain, p[2].gain, p[3].gain);
        k += 4;
      } else {
        AddScaled(acc_.data() + p->at, p->src, p->count, p->gain);
        ++k;
      }
    }
    ToSamples(out, acc_.data(), n);
  }
  if (!ended.empty() && notice)
    for (int id : ended) notice(id);
}

namespace {
class NullAudio final : public AudioOut {
 public:
  explicit NullAudio(Mixer* mixer) : mixer_(mixer) {}
  void Advance(uint32_t ms) override {
    // Whole frames only; the remainder carries over so that time is never lost.
    carry_ += static_cast<uint64_t>(ms) * Mixer::kRate;
    const int frames = static_cast<int>(carry_ / 1000);
    carry_ %= 1000;
    if (frames <= 0) return;
    buffer_.resize(static_cast<size_t>(frames) * Mixer::kChannels);
    mixer_->Mix(buffer_.data(), frames);
  }
  bool Audible() const override { return false; }

 private:
  Mixer* mixer_;
  uint64_t carry_ = 0;
  std::vector<int16_t> buffer_;
};
}  // namespace

std::unique_ptr<AudioOut> OpenNullAudio(Mixer* mixer) {
  return std::make_unique<NullAudio>(mixer);
}

}  // namespace platform
