#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "app/GameState.h"
#include "app/Launch.h"
#include "app/Replay.h"
#include "app/Shell.h"
#include "audio/DXShow.h"
#include "audio/SoundBank.h"
#include "data/CharPoints.h"
#include "data/GameSession.h"
#include "data/PackBag.h"
#include "data/SaveGame.h"
#include "data/Tables.h"
#include "gfx/Device.h"
#include "gfx/ResourcePack.h"
#include "platform/Big5.h"
#include "platform/Clock.h"
#include "platform/GameFiles.h"
#include "platform/HeadlessHost.h"
#include "platform/LanguagePack.h"
#include "platform/Log.h"
#include "platform/Media.h"
#include "platform/Random.h"
#include "platform/RunControl.h"
#ifdef __EMSCRIPTEN__
#include "platform/WebHost.h"
#else
#include "platform/SdlHost.h"
#endif
#include "platform/Settings.h"
#include "platform/SingleInstance.h"
#include "platform/Trace.h"
#include "platform/UserPlaces.h"

#ifndef MERIDIAN_DEMO_ROOT
#define MERIDIAN_DEMO_ROOT ""
#endif
#ifndef MERIDIAN_INSTALLED_ROOT
#define MERIDIAN_INSTALLED_ROOT "../share/meridian/demo"
#endif

namespace fs = std::filesystem;
using namespace platform;

namespace {

fs::path ProgramFolder() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

// Where an installed program's game root lies (share/meridian/demo beside bin/); found relative
// to the program so that a moved prefix keeps working.
fs::path InstalledRoot() {
  const fs::path bin = ProgramFolder();
  return bin.empty() ? fs::path() : (bin / MERIDIAN_INSTALLED_ROOT).lexically_normal();
}

fs::path DefaultRoot() {
  // The demo game sits beside the program in the build folder.
  std::error_code ec;
  const fs::path bin = ProgramFolder();
  if (!bin.empty() && fs::is_directory(bin / "game" / "Data", ec)) return bin / "game";
  const fs::path installed = InstalledRoot();
  if (!installed.empty() && fs::is_directory(installed / "Data", ec)) return installed;
  return MERIDIAN_DEMO_ROOT;
}

bool SameFolder(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return !a.empty() && !b.empty() && fs::equivalent(a, b, ec);
}

#ifndef __EMSCRIPTEN__
// The pictures folder the desktop names, else the folder saves go to.
fs::path ScreenshotFolder(const EnvLookup& env, const GameFiles& files) {
  std::string user_dirs;
  const fs::path config = XdgDir(env, "XDG_CONFIG_HOME", ".config");
  if (!config.empty())
    if (auto bytes = ReadFileBytes(config / "user-dirs.dirs"))
      user_dirs.assign(bytes->begin(), bytes->end());
  const fs::path pictures = PicturesDir(env, user_dirs);
  if (!pictures.empty()) return pictures / "Meridian";
  return files.SaveFolder().empty() ? files.Root() / "Save" : files.SaveFolder();
}
#endif

void Complain(const std::string& what) {
  platform::LogProblem("meridian: %s\n", what.c_str());
}

}  // namespace

struct GameProgram::State {
  // The one game of the process: the shell plays it, and every map object the shell owns holds
  // it, so it is made first and goes last.
  GameSession game;
  // Next, so that it goes before the game alone: every mode object it owns is let go after the
  // window and files.
  Shell shell{game};
  LaunchOptions options;
  std::unique_ptr<GameFiles> files;
  fs::path settings_path;
  Settings settings;
  Settings loaded;
  std::unique_ptr<Replay> replay;
  ManualClock manual_clock{0};
  std::unique_ptr<Host> window;
  std::unique_ptr<MessageStepper> stepper;

  ~State() {
    window.reset();
    replay.reset();
    files.reset();
    CloseLogFile();
  }
  void KeepSettings() const {
    if (settings_path.empty()) return;
    std::string error;
    if (!SaveSettings(settings_path, settings, &error)) Complain(error);
  }
};

GameProgram::GameProgram() : s_(std::make_unique<State>()) {}
GameProgram::~GameProgram() = default;

MessageStepper& GameProgram::Stepper() {
  return *s_->stepper;
}

std::optional<int> GameProgram::Start(const LaunchOptions& launch) {
  State& s = *s_;
  s.options = launch;
  const LaunchOptions& options = s.options;
  // The log first, so that every problem of the start is in it. A log that cannot be opened
  // costs the bug report, not the game.
  SetVerboseLogging(options.verbose);
  {
    const fs::path log = LogFilePath(ProcessEnvironment());
    std::string error;
    if (log.empty())
      Complain("no log file: neither XDG_STATE_HOME nor HOME names a folder");
    else if (!OpenLogFile(log, &error))
      Complain("no log file: " + error);
  }
  // FFmpeg's libraries load on the other core while the window, the device and the title's
  // pictures are made; the title's music opens once they are in. The loader lets one thread in
  // at a time, so what this thread will need from it (the Big5 converter) is loaded first.
  platform::PrepareBig5();
  platform::PreloadMedia();
  // 1. Where movies come from.
  Shell& shell = s.shell;
  shell.MediaRoot = options.media_root;

  const fs::path root = options.root.empty() ? DefaultRoot() : options.root;
  std::error_code ec;
  if (root.empty() || !fs::is_directory(root, ec)) {
    Complain("no game root at \"" + root.string() +
             "\" (give one with --root DIR; scripts/play.sh builds the demo game)");
    return 1;
  }
  s.files = std::make_unique<GameFiles>(root);
  GameFiles& files = *s.files;
  if (!files.Resolve("Data")) {
    Complain("\"" + root.string() +
             "\" is not a game root: it has no Data folder (give one with --root DIR; "
             "scripts/play.sh builds the demo game)");
    return 1;
  }
  const EnvLookup env = ProcessEnvironment();
  {
    SavePlaceQuery query;
    query.root = root;
    query.save_dir_option = options.save_dir;
    query.root_save_writable = options.save_dir.empty() && RootSaveWritable(root);
    query.installed = SameFolder(root, InstalledRoot());
    std::string error;
    auto folder = ChooseSaveFolder(query, env, &error);
    if (!folder) {
      Complain(error);
      return 1;
    }
    files.SetSaveFolder(*folder);
  }
  GameRoot = &files;
  // A save cut short by a crash is completed (or dropped) before anything reads the saves.
  RecoverSaveSet();

  // The player's kept choices; headless runs neither read nor write them, so that they repeat.
  s.settings_path = options.headless ? fs::path() : SettingsPath(env);
  const fs::path& settings_path = s.settings_path;
  Settings& settings = s.settings;
  if (!settings_path.empty()) {
    std::string problem;
    settings = LoadSettings(settings_path, &problem);
    if (!problem.empty()) Complain(problem);
  }
  // The language: --lang, else the kept choice; the root's own language needs no pack.
  if (!options.lang.empty()) settings.language = options.lang;
  {
    std::string error;
    if (!platform::SelectLanguage(files, settings.language, &error)) {
      Complain(error);
      if (!options.lang.empty()) return 1;
      settings.language.clear();
    }
  }
  s.loaded = settings;
  if (options.scale) settings.scale = *ParseScaleMode(*options.scale);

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
  std::unique_ptr<Replay>& replay = s.replay;
  if (!options.replay.empty()) {
    std::string error;
    auto text = ReadFileBytes(options.replay, &error);
    auto parsed = text ? Replay::Parse(std::string(text->begin(), text->end()),
                                       options.replay.string(), &error)
                       : std::nullopt;
    if (!parsed) {
      Complain(error);
      return 2;
    }
    replay = std::make_unique<Replay>(std::move(*parsed));
  }
  ManualClock& manual_clock = s.manual_clock;
  if (options.headless || options.frames || !options.shots.empty() || !input.empty() || replay) {
    RunControl::Options ro;
    ro.tick_ms = options.tick_ms;
    ro.frames = options.frames;
    ro.input = std::move(input);
    for (const auto& [frame, file] : options.shots) ro.shots.emplace(frame, file);
    ro.draw_every_frame = options.draw_every_frame;
    if (replay)
      ro.driver = [r = replay.get(), &shell](Host& host, uint32_t frame) {
        r->Frame(shell, host, frame);
      };
    run = std::make_unique<RunControl>(std::move(ro), options.headless ? &manual_clock : nullptr);
  }

  // 2 and 3. One game per user, then its window.
  std::unique_ptr<Host>& window = s.window;
  if (options.headless) {
    SetClock(&manual_clock);
#ifdef __EMSCRIPTEN__
    // A page always has its canvas: a scripted run there shows every frame it plays.
    window = std::make_unique<WebHost>(true);
#else
    window = std::make_unique<HeadlessHost>();
#endif
  } else {
#ifdef __EMSCRIPTEN__
    // A page is its own instance and its own window; the page sizes and scales the canvas.
    window = std::make_unique<WebHost>(false);
  }
#else
    bool other_running = false;
    auto instance = SingleInstance::Claim("meridian", &other_running);
    if (other_running) return 0;  // the running game has been brought to the front
    SdlHost::Options so;
    so.fullscreen = !options.windowed && settings.fullscreen;
    so.scale = settings.scale;
    so.fps = static_cast<int>(options.fps);
    so.screenshot_dir = ScreenshotFolder(env, files);
    so.virtual_pad = options.virtual_pad;
    so.on_fullscreen = [&s](bool fullscreen) {
      s.settings.fullscreen = fullscreen;
      s.KeepSettings();
    };
    std::string error;
    window = SdlHost::Create(so, std::move(instance), &error);
    if (!window) {
      Complain(error + (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")
                            ? ""
                            : " (no display: try --headless, or xvfb-run)"));
      return 1;
    }
  }
#endif
  ghWnd = window.get();
  window->Bindings() = settings.controls;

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

  if (replay) {
    static Replay* listening = nullptr;
    listening = replay.get();
    SetTraceListener(
        [](const char* event, const std::string& fields) { listening->Seen(event, fields); });
  }

  // 5. Every subsystem, in order.
  shell.SetupAll();
  if (!pd3dDevice) Complain(std::string("cannot start: ") + RenderDeviceFailure);
  if (options.seed) SeedRandom(*options.seed);
  if (run) window->SetRunControl(std::move(run));

  // 6. The first movie, or the mode asked for.
  s.game.HeroIndex = options.start == LaunchOptions::Start::kMovies ||
                             options.start == LaunchOptions::Start::kTitle
                         ? settings.last_hero
                         : options.start_hero;
  switch (options.start) {
    case LaunchOptions::Start::kMovies:
      shell.SetupVideoMode(shell.MediaRoot + "Prelude.AVI", 1, 800, 600);
      break;
    case LaunchOptions::Start::kTitle:
      shell.SetupTitleMode();
      break;
    case LaunchOptions::Start::kNew:
      shell.StartGame(2);
      break;
    case LaunchOptions::Start::kContinue:
      shell.StartGame(1);
      break;
    case LaunchOptions::Start::kEditor:
      shell.SetupMapMode(nullptr, 0, 0);
      break;
    case LaunchOptions::Start::kMap:
      // A new game's records (points, an empty bag, the first skills) without its start script.
      LoadPoints(s.game, s.game.HeroIndex + 1, false);
      InitPackBag(s.game);
      // The new game's town, so that the town portal (and the death menu) lead somewhere.
      if (!Data.NewGame.empty()) {
        s.game.Town = {};
        s.game.Town.HeroIndex = s.game.HeroIndex;
        std::snprintf(s.game.Town.MapName, sizeof s.game.Town.MapName, "%s",
                      Data.NewGame[0].MapName.c_str());
        s.game.Town.X = Data.NewGame[0].X;
        s.game.Town.Y = Data.NewGame[0].Y;
      }
      shell.SetupMapMode(options.start_map.c_str(), options.start_x, options.start_y);
      break;
  }

  // 7. The music volume.
  SoundClipVolume = settings.music_volume;
  if (DXShow) DXShow->SetSoundClipVolume(SoundClipVolume);
  SoundVolume = settings.sound_volume;

  // 8. The loop, which the caller runs.
  s.stepper = std::make_unique<MessageStepper>(shell, window.get());
  return std::nullopt;
}

int GameProgram::Finish(int loop_code) {
  State& s = *s_;
  const LaunchOptions& options = s.options;
  int code = loop_code;
  Shell& shell = s.shell;
  if (!options.state_file.empty()) {
    const std::string json = GameStateJson(shell);
    std::string error;
    if (!WriteFileAtomic(options.state_file,
                         std::span(reinterpret_cast<const uint8_t*>(json.data()), json.size()),
                         &error)) {
      Complain(error);
      if (code == 0) code = 1;
    }
  }
  if (s.window->Run() && s.window->Run()->ShotFailures() > 0 && code == 0) code = 1;
  if (s.replay && !s.replay->Done() && !s.replay->Failed()) {
    Complain("the replay was not finished when the run ended (--frames?)");
    code = 3;
  }

  s.settings.last_hero = s.game.HeroIndex == 1 ? 1 : 0;
  s.settings.music_volume = std::clamp(SoundClipVolume, -10000, 0);
  s.settings.sound_volume = std::clamp(SoundVolume, -10000, 0);
  // The title may have chosen another language: kept for the next start.
  {
    const GameFiles& files = *s.files;
    const std::string chosen = files.Pack().folder.empty() ? "" : files.Pack().language;
    const std::string kept =
        s.settings.language == platform::kRootLanguage ? "" : s.settings.language;
    if (chosen != kept) s.settings.language = chosen.empty() ? platform::kRootLanguage : chosen;
  }
  if (!(s.settings == s.loaded)) s.KeepSettings();

  // 9. Everything released, in order.
  shell.ShutdownAll();
  CloseTrace();
  SetTraceListener(nullptr);
  GamePack.Close();
  ghWnd = nullptr;
  s.window.reset();
  GameRoot = nullptr;
  SetClock(nullptr);
  return code;
}

int WinMain(const LaunchOptions& options) {
  GameProgram program;
  if (const auto code = program.Start(options)) return *code;
  MessageStepper& stepper = program.Stepper();
  while (stepper.Next() != MessageStepper::Step::kQuit) {
  }
  return program.Finish(stepper.ExitCode());
}
