#include "platform/Mixer.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace platform {

float Mixer::Gain(int volume) {
  if (volume <= -10000) return 0.0f;
  if (volume >= 0) return 1.0f;
  return std::pow(10.0f, static_cast<float>(volume) / 2000.0f);
}

void Mixer::MarkPlaying(int voice, bool on) {
  const uint64_t bit = uint64_t{1} << (voice % 64);
  playing_[static_cast<size_t>(voice / 64)] = on ? playing_[static_cast<size_t>(voice / 64)] | bit
                                                 : playing_[static_cast<size_t>(voice / 64)] & ~bit;
}

int Mixer::NextPlaying(int from) const {
  for (int word = from / 64; word < static_cast<int>(playing_.size()); ++word) {
    uint64_t bits = playing_[static_cast<size_t>(word)];
    if (word == from / 64) bits &= ~uint64_t{0} << (from % 64);
    if (bits) return std::min(kVoices, word * 64 + __builtin_ctzll(bits));
  }
  return kVoices;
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
  MarkPlaying(voice, false);
}

void Mixer::Play(int voice, bool loop, int volume, bool notify_end) {
  if (voice < 0 || voice >= kVoices) return;
  std::lock_guard lock(mutex_);
  Voice& v = voices_[voice];
  if (!v.pcm) return;
  v.pos = 0;
  v.playing = true;
  MarkPlaying(voice, true);
  v.loop = loop;
  v.notify = notify_end;
  v.gain = Gain(volume);
}

void Mixer::Stop(int voice) {
  if (voice < 0 || voice >= kVoices) return;
  std::lock_guard lock(mutex_);
  voices_[voice].playing = false;
  MarkPlaying(voice, false);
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

void Mixer::SetRate(int rate) {
  std::lock_guard lock(mutex_);
  rate_ = std::clamp(rate, kMinRate, kMaxRate);
}

int Mixer::Rate() const {
  std::lock_guard lock(mutex_);
  return rate_;
}

void Mixer::QueueStream(const int16_t* frames, size_t count, int stream) {
  if (stream < 0 || stream >= kStreams) return;
  std::lock_guard lock(mutex_);
  Stream& st = streams_[static_cast<size_t>(stream)];
  // Drop what has been played before growing.
  if (st.pos > 0 && st.pos * 2 >= st.samples.size()) {
    st.samples.erase(st.samples.begin(), st.samples.begin() + static_cast<ptrdiff_t>(st.pos));
    st.pos = 0;
  }
  st.samples.insert(st.samples.end(), frames, frames + count * kChannels);
}

void Mixer::ClearStream(int stream) {
  if (stream < 0 || stream >= kStreams) return;
  std::lock_guard lock(mutex_);
  streams_[static_cast<size_t>(stream)].samples.clear();
  streams_[static_cast<size_t>(stream)].pos = 0;
}

void Mixer::SetStreamVolume(int volume, int stream) {
  if (stream < 0 || stream >= kStreams) return;
  std::lock_guard lock(mutex_);
  streams_[static_cast<size_t>(stream)].gain = Gain(volume);
}

size_t Mixer::StreamQueued(int stream) const {
  if (stream < 0 || stream >= kStreams) return 0;
  std::lock_guard lock(mutex_);
  const Stream& st = streams_[static_cast<size_t>(stream)];
  return (st.samples.size() - st.pos) / kChannels;
}

namespace {
// Plain loops over restrict-qualified spans, which the compiler turns into vector code; built
// twice on x86-64, and the wider AVX2 build chosen at load time where the processor has it. The
// sums are the same either way: no fused multiply-add, the same operations per sample. Other
// targets (the page's WebAssembly) have one build.
#if defined(__x86_64__)
#define MERIDIAN_MIX_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define MERIDIAN_MIX_CLONES
#endif
MERIDIAN_MIX_CLONES void AddScaled(float* __restrict dst, const int16_t* __restrict src, size_t n,
                                   float gain) {
  for (size_t k = 0; k < n; ++k) dst[k] += static_cast<float>(src[k]) * gain;
}

// Four voices added in one pass over the sum, in the same order as four passes would add them,
// so the result is the same to the bit while the sum is loaded and stored a quarter as often.
MERIDIAN_MIX_CLONES void AddScaled4(float* __restrict dst, const int16_t* __restrict a,
                                    const int16_t* __restrict b, const int16_t* __restrict c,
                                    const int16_t* __restrict d, size_t n, float ga, float gb,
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

// Eight voices in one pass, likewise.
MERIDIAN_MIX_CLONES void AddScaled8(float* __restrict dst, const int16_t* const* src, size_t n,
                                    const float* g) {
  const int16_t* __restrict a = src[0];
  const int16_t* __restrict b = src[1];
  const int16_t* __restrict c = src[2];
  const int16_t* __restrict d = src[3];
  const int16_t* __restrict e = src[4];
  const int16_t* __restrict f = src[5];
  const int16_t* __restrict h = src[6];
  const int16_t* __restrict i = src[7];
  const float ga = g[0], gb = g[1], gc = g[2], gd = g[3], ge = g[4], gf = g[5], gh = g[6],
              gi = g[7];
  for (size_t k = 0; k < n; ++k) {
    float s = dst[k];
    s += static_cast<float>(a[k]) * ga;
    s += static_cast<float>(b[k]) * gb;
    s += static_cast<float>(c[k]) * gc;
    s += static_cast<float>(d[k]) * gd;
    s += static_cast<float>(e[k]) * ge;
    s += static_cast<float>(f[k]) * gf;
    s += static_cast<float>(h[k]) * gh;
    s += static_cast<float>(i[k]) * gi;
    dst[k] = s;
  }
}

// Rounded half away from zero and clamped, as lround and a clamp give, without a call per
// sample: the truncated whole part and the exact remainder decide the rounding.
inline int16_t ToSample(float c) {
  // Selects rather than std::clamp's reference, so that the loop has no branch.
  c = c < -32768.0f ? -32768.0f : c;
  c = c > 32767.0f ? 32767.0f : c;
  const int32_t whole = static_cast<int32_t>(c);
  const float part = c - static_cast<float>(whole);  // exact: both lie within one binade
  return static_cast<int16_t>(whole + (part >= 0.5f ? 1 : 0) - (part <= -0.5f ? 1 : 0));
}

#if defined(__SSE2__)
// The same steps on vectors: a true comparison is all ones, that is −1, so the whole part minus
// the "at least one half" mask plus the "at most minus one half" mask is the rounded value.
void ToSamplesSse2(int16_t* __restrict out, const float* __restrict acc, size_t n) {
  const __m128 lo = _mm_set1_ps(-32768.0f), hi = _mm_set1_ps(32767.0f);
  const __m128 half = _mm_set1_ps(0.5f), minus_half = _mm_set1_ps(-0.5f);
  size_t k = 0;
  for (; k + 8 <= n; k += 8) {
    __m128i r[2];
    for (int j = 0; j < 2; ++j) {
      const __m128 c = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(acc + k + 4 * j), lo), hi);
      const __m128i whole = _mm_cvttps_epi32(c);
      const __m128 part = _mm_sub_ps(c, _mm_cvtepi32_ps(whole));
      r[j] = _mm_add_epi32(_mm_sub_epi32(whole, _mm_castps_si128(_mm_cmpge_ps(part, half))),
                           _mm_castps_si128(_mm_cmple_ps(part, minus_half)));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_packs_epi32(r[0], r[1]));
  }
  for (; k < n; ++k) out[k] = ToSample(acc[k]);
}

__attribute__((target("avx2"))) void ToSamplesAvx2(int16_t* __restrict out,
                                                   const float* __restrict acc, size_t n) {
  const __m256 lo = _mm256_set1_ps(-32768.0f), hi = _mm256_set1_ps(32767.0f);
  const __m256 half = _mm256_set1_ps(0.5f), minus_half = _mm256_set1_ps(-0.5f);
  size_t k = 0;
  for (; k + 16 <= n; k += 16) {
    __m256i r[2];
    for (int j = 0; j < 2; ++j) {
      const __m256 c = _mm256_min_ps(_mm256_max_ps(_mm256_loadu_ps(acc + k + 8 * j), lo), hi);
      const __m256i whole = _mm256_cvttps_epi32(c);
      const __m256 part = _mm256_sub_ps(c, _mm256_cvtepi32_ps(whole));
      r[j] = _mm256_add_epi32(
          _mm256_sub_epi32(whole, _mm256_castps_si256(_mm256_cmp_ps(part, half, _CMP_GE_OQ))),
          _mm256_castps_si256(_mm256_cmp_ps(part, minus_half, _CMP_LE_OQ)));
    }
    // The pack works within 128-bit halves; the permute puts the samples back in order.
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi32(r[0], r[1]), 0xD8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), packed);
  }
  ToSamplesSse2(out + k, acc + k, n - k);
}

void ToSamples(int16_t* out, const float* acc, size_t n) {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) {
    ToSamplesAvx2(out, acc, n);
  } else {
    ToSamplesSse2(out, acc, n);
  }
}
#else
void ToSamples(int16_t* out, const float* acc, size_t n) {
  for (size_t k = 0; k < n; ++k) out[k] = ToSample(acc[k]);
}
#endif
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
    // Only the voices that play are visited, in order.
    for (int id = NextPlaying(0); id < kVoices; id = NextPlaying(id + 1)) {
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
            MarkPlaying(id, false);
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
        MarkPlaying(id, false);
        if (v.notify) ended.push_back(id);
      }
    }
    for (Stream& st : streams_) {
      const size_t take = std::min(st.samples.size() - st.pos, n);
      if (take > 0 && st.gain > 0.0f)
        spans_.push_back({0, st.samples.data() + st.pos, take, st.gain});
      st.pos += take;
    }
    // Voices in order, the streams last; runs of eight or four spans over the same samples (voices
    // that neither start, end nor wrap in this buffer, the usual case) share one pass.
    for (size_t k = 0; k < spans_.size();) {
      const Span* p = spans_.data() + k;
      auto same = [p](const Span& q) { return q.at == p->at && q.count == p->count; };
      const bool eight = k + 8 <= spans_.size() && std::all_of(p + 1, p + 8, same);
      const bool four = k + 4 <= spans_.size() && std::all_of(p + 1, p + 4, same);
      if (eight) {
        const int16_t* src[8];
        float gains[8];
        for (int j = 0; j < 8; ++j) src[j] = p[j].src, gains[j] = p[j].gain;
        AddScaled8(acc_.data() + p->at, src, p->count, gains);
        k += 8;
      } else if (four) {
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
    carry_ += static_cast<uint64_t>(ms) * static_cast<uint64_t>(mixer_->Rate());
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
