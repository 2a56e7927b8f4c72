// Mixing 32 voices for 10 ms of output, side by side with a memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "RatioReporter.h"
#include "platform/Mixer.h"

using namespace platform;

namespace {

constexpr int kFrames = Mixer::kDeviceRate / 100;  // 10 ms at the output rate
constexpr int kVoices = 32;

void BM_Mix32Voices(benchmark::State& state) {
  Mixer m;
  for (int v = 0; v < kVoices; ++v) {
    auto pcm = std::make_shared<Pcm>(2 * 22050);
    for (size_t i = 0; i < pcm->size(); ++i)
      (*pcm)[i] = static_cast<int16_t>(3000 * std::sin(i * (0.01 + 0.001 * v)));
    m.SetSound(v, pcm);
    m.Play(v, true, -300 * (v % 4));
  }
  std::vector<int16_t> out(kFrames * 2);
  for (auto _ : state) {
    m.Mix(out.data(), kFrames);
    benchmark::DoNotOptimize(out.data());
  }
}

// The bound: copying the bytes the 32 voices read and the output written.
void BM_MemcpyBound(benchmark::State& state) {
  const size_t bytes = static_cast<size_t>(kFrames) * 4 * (kVoices + 1);
  std::vector<uint8_t> src(bytes, 7), dst(bytes);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), bytes);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_Mix32Voices)->Unit(benchmark::kMicrosecond)->Apply(SideBySide);
BENCHMARK(BM_MemcpyBound)->Unit(benchmark::kMicrosecond)->Apply(SideBySide);

}  // namespace

int main(int argc, char** argv) {
  return RatioReporter::Main(argc, argv, [](const Medians& get) {
    const double mix = get("BM_Mix32Voices"), copy = get("BM_MemcpyBound");
    if (mix > 0 && copy > 0)
      std::printf(
          "\nmixing 32 voices for 10 ms: median %.2f us (%.3f%% of the 10 ms); memcpy of "
          "the same bytes %.2f us (the mix takes %.1fx the copy)\n",
          mix, mix / 100.0, copy, mix / copy);
  });
}
