// Music on a four-minute track: opening it and decoding it whole (what playing it used to
// cost), side by side with opening it for playing a piece at a time, and the game frames that
// then decode it as it plays (the slowest frame is what a player would notice).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "RatioReporter.h"
#include "audio/DXShow.h"
#include "audio/SoundBank.h"
#include "media/Encoder.h"
#include "platform/GameFiles.h"
#include "platform/HeadlessHost.h"
#include "platform/Media.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

constexpr int kSeconds = 240;

// A game root holding Data\MP3\00.Mp3: four minutes of a chord that moves, made once a run.
const fs::path& Root() {
  static const fs::path root = [] {
    const fs::path dir = fs::temp_directory_path() / "meridian-music-bench";
    const fs::path file = dir / "Data" / "MP3" / "00.Mp3";
    if (!fs::exists(file)) {
      fs::create_directories(file.parent_path());
      Pcm pcm(static_cast<size_t>(Mixer::kRate) * kSeconds * 2);
      for (size_t i = 0; i < pcm.size() / 2; ++i) {
        const double t = static_cast<double>(i) / Mixer::kRate;
        const double f = 220.0 * (1.0 + 0.5 * std::floor(std::fmod(t, 8.0) / 2.0));
        const double v = 6000 * std::sin(6.2831853 * f * t) + 3000 * std::sin(9.42477 * f * t);
        pcm[2 * i] = pcm[2 * i + 1] = static_cast<int16_t>(v);
      }
      std::string error;
      if (!demo::EncodeMp3(file.string(), pcm, &error))
        std::fprintf(stderr, "music_bench: %s\n", error.c_str());
    }
    return dir;
  }();
  return root;
}

struct Game {
  Game() : files(Root()), host() {
    GameRoot = &files;
    InitMusic(&host);
    show.reset(CreateDXShow(&host, nullptr));
  }
  ~Game() {
    show.reset();
    ReleaseMusic();
    GameRoot = nullptr;
  }
  GameFiles files;
  HeadlessHost host;
  std::unique_ptr<DXSHOW> show;
};

// What opening a track cost before: the whole sound decoded at once.
void BM_OpenAndDecodeWhole(benchmark::State& state) {
  const std::string path = (Root() / "Data" / "MP3" / "00.Mp3").string();
  for (auto _ : state) {
    std::string error;
    auto media = MediaFile::Open(path, &error);
    Pcm pcm;
    media->DecodeAllAudio(pcm, &error);
    benchmark::DoNotOptimize(pcm.data());
  }
}

// Opening and starting the track as the game does now: the first piece only.
void BM_OpenAndPlay(benchmark::State& state) {
  Game game;
  for (auto _ : state) {
    game.show->OpenSoundClip("Data\\MP3\\00.Mp3");
    game.show->PlaySoundClip();
    state.PauseTiming();
    game.show->StopSoundClip();
    game.show->CloseSoundClip();
    state.ResumeTiming();
  }
}

double slowest_frame_ms = 0;

// One game frame of 16 ms while the track plays: the frame's piece decoded and queued, the
// frame's sound mixed. Played to the end and round again.
void BM_PlayingFrame(benchmark::State& state) {
  Game game;
  game.show->OpenSoundClip("Data\\MP3\\00.Mp3");
  game.show->PlaySoundClip();
  double slowest = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    game.host.FrameDone();
    const auto t1 = std::chrono::steady_clock::now();
    slowest = std::max(slowest, std::chrono::duration<double, std::milli>(t1 - t0).count());
    Sounds->Output()->Advance(16);
    Msg msg;
    while (game.host.PeekMessage(msg))
      if (msg.message == WM_SOUNDNOTIFY) game.show->HandleSoundEvent();
  }
  slowest_frame_ms = std::max(slowest_frame_ms, slowest);
  state.counters["slowest_ms"] = slowest;
}

BENCHMARK(BM_OpenAndDecodeWhole)->Unit(benchmark::kMillisecond)->Apply(SideBySide);
BENCHMARK(BM_OpenAndPlay)->Unit(benchmark::kMillisecond)->Apply(SideBySide);
// A whole play-through and more: 16 ms frames over four minutes.
BENCHMARK(BM_PlayingFrame)->Unit(benchmark::kMicrosecond)->Iterations(kSeconds * 1000 / 16 + 500);

}  // namespace

int main(int argc, char** argv) {
  return RatioReporter::Main(argc, argv, [](const Medians& get) {
    const double whole = get("BM_OpenAndDecodeWhole"), open = get("BM_OpenAndPlay"),
                 frame = get("BM_PlayingFrame");
    if (whole > 0 && open > 0)
      std::printf(
          "\nfour-minute track: decoded whole on opening %.2f ms; opened and started a piece at "
          "a time %.3f ms (%.0fx less)\n",
          whole, open, whole / open);
    if (frame > 0)
      std::printf("while it plays: %.1f us a frame on average, the slowest frame %.3f ms\n",
                  frame, slowest_frame_ms);
  });
}
