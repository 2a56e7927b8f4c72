#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/GameState.h"
#include "app/Launch.h"
#include "app/Shell.h"
#include "audio/DXShow.h"
#include "data/CharPoints.h"
#include "data/PackBag.h"
#include "data/SaveGame.h"
#include "gfx/Device.h"
#include "gfx/ResourcePack.h"
#include "platform/Clock.h"
#include "platform/GameFiles.h"
#include "platform/HeadlessHost.h"
#include "platform/Random.h"
#include "platform/RunControl.h"
#include "platform/SdlHost.h"
#include "platform/SingleInstance.h"
#include "platform/Trace.h"

#ifndef MERIDIAN_DEMO_ROOT
#define MERIDIAN_DEMO_ROOT ""
#endif

namespace fs = std::filesystem;
using namespace platform;

namespace {

fs::path DefaultRoot() {
  // The demo game sits beside the program in the build folder; an installed copy may move both.
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && fs::is_directory(exe.parent_path() / "game" / "Data", ec))
    return exe.parent_path() / "game";
  return MERIDIAN_DEMO_ROOT;
}

void Complain(const std::string& what) {
  std::fprintf(stderr, "meridian: %s\n", what.c_str());
}

}  // namespace

int WinMain(const LaunchOptions& options) {
  // 1. Where movies come from.
  MediaRoot = options.media_root;

  const fs::path root = options.root.empty() ? DefaultRoot() : options.root;
  std::error_code ec;
  if (root.empty() || !fs::is_directory(root, ec)) {
    Complain("no game root at \"" + root.string() + "\" (use --root DIR)");
    return 1;
  }
  GameFiles files(root);
  GameRoot = &files;
  // A save cut short by a crash is completed (or dropped) before anything reads the saves.
  RecoverSaveSet();

  std::unique_ptr<RunControl> run;
  std::vector<InputEvent> input;
  if (!options.input.empty()) {
    std::string error;
    auto text = ReadFileBytes(options.input, &error);
    if (!text) {
      Complain(error);
      return 2;
    }
    auto parsed =
        ParseInputScript(std::string(text->begin(), text->end()), options.input.string(), &error);
    if (!parsed) {
      Complain(error);
      return 2;
    }
    input = std::move(*parsed);
  }
  ManualClock manual_clock(0);
  if (options.headless || options.frames || !options.shots.empty() || !input.empty()) {
    RunControl::Options ro;
    ro.tick_ms = options.tick_ms;
    ro.frames = options.frames;
    ro.input = std::move(input);
    for (const auto& [frame, file] : options.shots) ro.shots.emplace(frame, file);
    run = std::make_unique<RunControl>(std::move(ro), options.headless ? &manual_clock : nullptr);
  }

  // 2 and 3. One game per user, then its window.
  std::unique_ptr<Host> window;
  if (options.headless) {
    SetClock(&manual_clock);
    window = std::make_unique<HeadlessHost>();
  } else {
    bool other_running = false;
    auto instance = SingleInstance::Claim("meridian", &other_running);
    if (other_running) return 0;  // the running game has been brought to the front
    SdlHost::Options so;
    so.fullscreen = !options.windowed;
    std::string error;
    window = SdlHost::Create(so, std::move(instance), &error);
    if (!window) {
      Complain(error + (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")
                            ? ""
                            : " (no display: try --headless, or xvfb-run)"));
      return 1;
    }
  }
  ghWnd = window.get();

  if (!options.trace_file.empty()) {
    std::string error;
    if (!OpenTrace(options.trace_file, &error)) {
      Complain(error);
      ghWnd = nullptr;
      GameRoot = nullptr;
      SetClock(nullptr);
      return 2;
    }
  }

  // 4. The resource archive; without one every file comes from the disk.
  if (auto pack = files.Resolve("Data\\GameData.Dat")) GamePack.Open(*pack);

  // 5. Every subsystem, in order.
  SetupAll();
  if (!pd3dDevice) Complain(std::string("cannot start: ") + RenderDeviceFailure);
  if (options.seed) SeedRandom(*options.seed);
  if (run) window->SetRunControl(std::move(run));

  // 6. The first movie, or the mode asked for.
  HeroIndex = options.start_hero;
  switch (options.start) {
    case LaunchOptions::Start::kMovies:
      SetupVideoMode(MediaRoot + "Prelude.AVI", 1, 800, 600);
      break;
    case LaunchOptions::Start::kTitle:
      SetupTitleMode();
      break;
    case LaunchOptions::Start::kNew:
      StartGame(2);
      break;
    case LaunchOptions::Start::kContinue:
      StartGame(1);
      break;
    case LaunchOptions::Start::kEditor:
      SetupMapMode(nullptr, 0, 0);
      break;
    case LaunchOptions::Start::kMap:
      // A new game's records (points, an empty bag, the first skills) without its start script.
      LoadPoints(HeroIndex + 1, false);
      InitPackBag();
      SetupMapMode(options.start_map.c_str(), options.start_x, options.start_y);
      break;
  }

  // 7. The music volume.
  SoundClipVolume = -900;
  if (DXShow) DXShow->SetSoundClipVolume(SoundClipVolume);

  // 8. The loop.
  int code = MessageLoop(window.get());

  if (!options.state_file.empty()) {
    const std::string json = GameStateJson();
    std::string error;
    if (!WriteFileAtomic(options.state_file,
                         std::span(reinterpret_cast<const uint8_t*>(json.data()), json.size()),
                         &error)) {
      Complain(error);
      if (code == 0) code = 1;
    }
  }
  if (window->Run() && window->Run()->ShotFailures() > 0 && code == 0) code = 1;

  // 9. Everything released, in order.
  ShutdownAll();
  CloseTrace();
  GamePack.Close();
  ghWnd = nullptr;
  window.reset();
  GameRoot = nullptr;
  SetClock(nullptr);
  return code;
}
