// Script text of arbitrary bytes loaded and run synchronously on a map object, and formulas of
// arbitrary text (the first byte picks which). The map object stands on a small game root of its
// own, so that subscripts, map changes and section lookups reach real files.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "data/GameSession.h"
#include "gfx/Rle16.h"
#include "map/Map.h"
#include "map/MapFile.h"
#include "map/ScriptDriver.h"
#include "platform/Clock.h"
#include "platform/GameFiles.h"
#include "script/Formula.h"
#include "script/Script.h"

namespace fs = std::filesystem;

namespace {

// One map "FUZZ" on a 2 × 2 floor of 64-pixel tiles, the scripts a map of that name looks for
// (its map section, doors and events, people and deaths), a subscript "SUB" and the start
// script. Removed when the fuzzer ends.
class FuzzRoot {
 public:
  FuzzRoot()
      : dir_(fs::temp_directory_path() / ("meridian-fuzz-script-" + std::to_string(getpid()))) {
    fs::create_directories(dir_ / "Data" / "Map");
    fs::create_directories(dir_ / "Script");
    std::vector<std::vector<uint8_t>> tiles;
    for (uint16_t i = 0; i < 4; ++i) {
      std::vector<uint16_t> px(64 * 64, static_cast<uint16_t>(0x1111 * (i + 1)));
      tiles.push_back(EncodeRLE16(px.data(), 64, 64, 64));
    }
    Write("Data/Map/FUZZ.MT16", BuildMT16(128, 128, 2, 2, 64, 64, 23, tiles));
    MapFileData map;
    SetField(map.Header.MapName, "FUZZ");
    SetField(map.Header.FloorName, "FUZZ");
    Write("Data/Map/FUZZ.Map", BuildMapFile(map));
    Script("Script/FUZ_MAP.SCP", "[FUZZ]\r\nsetmapci 1\r\nend\r\n");
    Script("Script/FUZ_DOOR.SCP",
           "[DOOR FUZZ 01]\r\naddmapci 1\r\nend\r\n"
           "[EVENT FUZZ 01]\r\nsubscript SUB\r\nend\r\n");
    Script("Script/FUZ_MAN.SCP",
           "[MAN 001 000]\r\nsetmanci 1 1\r\nend\r\n[DEAD 001]\r\naddmapci 3\r\nend\r\n");
    Script("Script/SUB.SCP", "addmapci 2\r\nif mapci > 2\r\nsetmapci 0\r\nendif\r\nend\r\n");
    Script("Script/Start.SCP", "setmapci 0\r\nend\r\n");
    files_ = std::make_unique<platform::GameFiles>(dir_);
  }
  ~FuzzRoot() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  platform::GameFiles* Files() { return files_.get(); }

 private:
  void Write(const std::string& rel, const std::vector<uint8_t>& bytes) {
    platform::WriteFileAtomic(dir_ / rel, bytes, nullptr);
  }
  void Script(const std::string& rel, const std::string& text) {
    std::vector<uint8_t> bytes(text.begin(), text.end());
    Scramble(bytes);
    Write(rel, bytes);
  }
  fs::path dir_;
  std::unique_ptr<platform::GameFiles> files_;
};

}  // namespace

// A script run touches tens of thousands of coverage features (map loading, floors, every
// command), most of them seen rarely, and libFuzzer's entropic schedule searches its list of
// rare features for each of them on every run: with the default threshold (255 sightings) that
// search, not the script, took most of the time (about 190 runs a second against 520 with 8).
// A feature seen this many times counts as common; a threshold given on the command line
// still wins, as it comes later.
constexpr char kRareFeatureThreshold[] = "-entropic_feature_frequency_threshold=8";

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static std::vector<char*> args;
  static std::string threshold = kRareFeatureThreshold;
  args.assign(*argv, *argv + *argc);
  args.insert(args.begin() + 1, threshold.data());
  args.push_back(nullptr);
  *argc += 1;
  *argv = args.data();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static GameSession game;
  if (data[0] & 1) {
    EvalFormula(game, std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    return 0;
  }
  static platform::ManualClock clock(1000);
  static FuzzRoot root;
  static std::unique_ptr<TMAP> map = [] {
    platform::SetClock(&clock);
    GameRoot = root.Files();
    auto m = std::make_unique<TMAP>("FUZZ", game);
    m->ChangeMap("FUZZ", 64, 64);
    return m;
  }();
  TScript s;
  s.LoadBytes(std::vector<uint8_t>(data + 1, data + size));
  int& state = map->Script.State;
  state = SCRIPT_RUNNING;
  // A synchronous run: at most a few thousand lines, then whatever is left is dropped.
  for (int i = 0; i < 4096 && state != SCRIPT_IDLE && !s.RanOut; ++i) {
    DoScript(*map, s);
    if (state != SCRIPT_IDLE) state = SCRIPT_RUNNING;
  }
  state = SCRIPT_IDLE;
  return 0;
}
