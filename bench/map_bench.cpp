// The world of the demo town: one whole game frame (floor, every object, 100 figures walking)
// against the same frame with the floor alone and against a copy of the frame's pixels; the
// draw order against the two ordered multimaps it replaces; and loading the town against only
// reading its files; and a fight in the mine: 100 monsters chasing and striking the hero with 30
// fire balls in flight and 10 fire walls burning.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "RatioReporter.h"
#include "anim/AStar.h"
#include "anim/Behaviour.h"
#include "anim/FrameCache.h"
#include "combat/Combat.h"
#include "combat/CombatRules.h"
#include "combat/People.h"
#include "data/Tables.h"
#include "gfx/Device.h"
#include "map/DrawList.h"
#include "map/Map.h"
#include "platform/Clock.h"
#include "platform/GameFiles.h"
#include "platform/HeadlessHost.h"
#include "platform/Random.h"
#include "script/Script.h"

using namespace platform;

namespace {

// Holds one game on the demo root, with a manual clock, a headless host, a render device and the
// town map plus 100 walkers. The globals are set before the device and map are created, and the
// destructor unwinds them in reverse.
struct World {
  GameFiles files{MERIDIAN_DEMO_ROOT};
  ManualClock clock{1000};
  HeadlessHost host;
  GameSession game;
  std::unique_ptr<TMAP> map;
  World() {
    GameRoot = &files;
    SetClock(&clock);
    ghWnd = &host;
    CreateRenderDevice();
    map = std::make_unique<TMAP>("T01R01", game);
    map->ChangeMap("T01R01", 1344, 1200);
    // A crowd around the square, walking back and forth across the view.
    const char* kinds[] = {"Npc001", "Npc002", "Npc003", "Mon001", "Mon002"};
    // A fixed seed gives the same crowd on every run: x from 1000 to 1699 and y from 900 to 1399.
    SeedRandom(7);
    for (int i = 0; i < 100; ++i) {
      auto a = std::make_unique<HumanAnm>(kinds[i % 5]);
      a->ID = 1000 + i;
      a->PosX = 1000.0f + static_cast<float>(Random() % 700);
      a->PosY = 900.0f + static_cast<float>(Random() % 500);
      a->SetActionByName("TWALK", i % 8, 0);
      a->DataPtr->HP() = 10;
      map->Content.Actors.push_back(std::move(a));
    }
  }
  ~World() {
    // The map goes first, while the device it was built with still exists.
    map.reset();
    ReleaseRenderDevice();
    ghWnd = nullptr;
    SetClock(nullptr);
    GameRoot = nullptr;
  }
  // Each frame advances the clock 16 ms and moves every actor except the hero 2 pixels, with odd
  // IDs moving right and even IDs moving left. An actor leaving the range 900 to 1800 jumps back
  // to 1344; for example, ID 1001 at 1799 reaches 1801 and is reset.
  void Frame(bool whole) {
    clock.Advance(16);
    for (auto& a : map->Content.Actors) {
      if (a.get() == map->Hero()) continue;
      const float dir = (a->ID % 2) ? 1.0f : -1.0f;
      a->PosX += dir * 2;
      if (a->PosX < 900 || a->PosX > 1800) a->PosX = 1344;
    }
    pd3dDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    pd3dDevice->BeginScene();
    SpritePtr->Begin();
    if (whole)
      map->GameShow();
    else
      map->DrawFloor();
    SpritePtr->End();
    pd3dDevice->EndScene();
  }
};

// A function-local static, built on first use and shared by every benchmark in the run. Benchmarks
// that change it, such as the talk and fight ones, must put it back.
World& TheWorld() {
  static World w;
  return w;
}

void BM_GameFrame(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) w.Frame(true);
  state.counters["drawn"] = static_cast<double>(w.map->World.Size());
}
// The same frame with the talk window open over it: four lines of text and the speaker's name.
void BM_GameFrameTalking(benchmark::State& state) {
  World& w = TheWorld();
  TalkSpeaker s;
  s.Name = "\xA7\xF8\xAA\xF8";
  s.X = 1344;
  s.Y = 1150;
  std::string entry;
  // 44 copies of a two-byte sequence, giving 88 bytes of entry text.
  for (int i = 0; i < 44; ++i) entry += "\xA4\xA4";
  w.map->Talk.ShowTalk(s, entry, w.map->CameraX, w.map->CameraY, GetTickCount());
  w.map->Talk.Opening = false;
  for (auto _ : state) w.Frame(true);
  // Closes the talk and resets the script so later benchmarks see the plain town again.
  w.map->Talk.Close();
  w.map->Script.State = SCRIPT_IDLE;
}
// The mine's great hall in a fight. The hero cannot die (its HP is topped up), the monsters
// are set up from their rows and start chasing at once, and the balls and walls that end are
// cast again, so every frame carries the whole load.
struct Fight {
  World& w;
  HumanAnm* mage = nullptr;
  HumanAnm* ogre = nullptr;
  explicit Fight(World& world) : w(world) {
    InitData(w.map->Session);
    w.map->Rules = MakeCombatRules();
    w.map->ChangeMap("D01R01", 880, 752);
    SeedRandom(11);
    const int ids[] = {201, 213, 211, 216};
    // Creates 102 monsters: index 100 is the mage ("Mon004", ID 215), index 101 is the ogre
    // ("Mon003", ID 301), and the rest are "Mon002", with IDs cycling through the four in ids.
    for (int i = 0; i < 102; ++i) {
      auto a = std::make_unique<HumanAnm>(i == 100 ? "Mon004" : i == 101 ? "Mon003" : "Mon002");
      a->ID = i == 100 ? 215 : i == 101 ? 301 : ids[i % 4];
      float x = 0, y = 0;
      // Draws positions until the 32-pixel cell is walkable; for example, (700, 600) falls in cell
      // (21, 18).
      do {
        x = 640.0f + static_cast<float>(Random() % 520);
        y = 560.0f + static_cast<float>(Random() % 380);
      } while (!w.map->PathFinder.Walkable(static_cast<int>(x) / 32, static_cast<int>(y) / 32));
      a->PlaceAt(x, y);
      // The reference is taken before the move empties a, and it stays valid because the list owns
      // the same object.
      HumanAnm& m = *a;
      // Before the hero, as a map's figures are.
      w.map->Content.Actors.insert(w.map->Content.Actors.end() - 1, std::move(a));
      SetuptempRun(*w.map, m);
      // Any monster that was set up without HP gets 50.
      if (m.DataPtr->HP() <= 0) m.DataPtr->HP() = m.DataPtr->MaxHP() = 50;
      m.FreeType = BEHAVE_CHASE;
      if (i == 100) mage = &m;
      if (i == 101) ogre = &m;
    }
  }
  ~Fight() {
    w.map->Rules.reset();
    w.map->ChangeMap("T01R01", 1344, 1200);
  }
  // Runs before every timed frame. It resets the hero's HP and the sub-state, counts missiles of
  // Kind 15 or 16 (each comparison adds 0 or 1), and has the mage cast fire balls at the hero,
  // offset from −60 to 59, until there are 30. It then has the ogre cast walls until there are 10
  // timed effects.
  void TopUp() {
    CombatStats& h = *w.map->Hero()->DataPtr;
    h.HP() = h.MaxHP() = 1000000;
    w.map->SubState = SUB_FREE;
    size_t balls = 0;
    for (const auto& e : w.map->Content.Missiles) balls += e->Kind == 15 || e->Kind == 16;
    mage->ShotX = static_cast<int32_t>(w.map->Hero()->PosX);
    mage->ShotY = static_cast<int32_t>(w.map->Hero()->PosY);
    LoadFireSkill(*mage);
    for (; balls < 30; ++balls)
      CastFireBall(*w.map, *mage, static_cast<float>(Random() % 120) - 60);
    while (w.map->Content.TimedEffects.size() < 10) {
      const size_t before = w.map->Content.TimedEffects.size();
      CastFireWall(*w.map, *ogre);
      // Stops when a cast adds no effect, so the loop cannot spin forever.
      if (w.map->Content.TimedEffects.size() == before) break;
      // The wall just cast is moved by −150 to 149 horizontally and −100 to 99 vertically.
      EFFECT_ANM& wall = *w.map->Content.TimedEffects.back();
      wall.PosX += static_cast<float>(Random() % 300) - 150;
      wall.PosY += static_cast<float>(Random() % 200) - 100;
    }
  }
};

void BM_GameFrameFight(benchmark::State& state) {
  World& w = TheWorld();
  Fight fight(w);
  for (auto _ : state) {
    // TopUp runs inside the timed loop, so the cost of recasting is included in each frame.
    fight.TopUp();
    w.clock.Advance(16);
    pd3dDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    pd3dDevice->BeginScene();
    SpritePtr->Begin();
    w.map->GameShow();
    SpritePtr->End();
    pd3dDevice->EndScene();
  }
  state.counters["drawn"] = static_cast<double>(w.map->World.Size());
  state.counters["missiles"] = static_cast<double>(w.map->Content.Missiles.size());
  const FrameCache& frames = AnmFrames();
  state.counters["frame_MiB"] = static_cast<double>(frames.Bytes()) / (1 << 20);
  // The max with 1 keeps the hit ratio defined when nothing was looked up: 0 divided by 1 gives 0.
  state.counters["frame_hits"] =
      static_cast<double>(frames.Hits()) /
      static_cast<double>(std::max<uint64_t>(1, frames.Hits() + frames.Misses()));
}
void BM_FloorOnlyFrame(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) w.Frame(false);
}
// Copies one 800 × 600 frame of 32-bit pixels, 1.92 MB.
void BM_CopyFramePixels(benchmark::State& state) {
  std::vector<uint32_t> a(800 * 600, 1), b(800 * 600);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size() * 4);
    benchmark::DoNotOptimize(b.data());
  }
}

// 400 records as a busy screen holds: objects, figures and their shadows.
std::vector<TObj> Records() {
  // Every tenth record is TOBJ_LINED. Both keys are a draw from 0 to 599 times 6144 plus a draw
  // from 0 to 799; the largest, 3680255, is below 2^24, so floats hold every key exactly.
  std::vector<TObj> r(400);
  SeedRandom(3);
  for (size_t i = 0; i < r.size(); ++i) {
    r[i].Kind = i % 10 == 0 ? TOBJ_LINED : TOBJ_FIGURE;
    r[i].LayerKey = r[i].DepthKey =
        static_cast<float>(Random() % 600) * 6144 + static_cast<float>(Random() % 800);
    r[i].Bounds = {0, 0, 100, 100};
  }
  return r;
}
void BM_DrawOrder(benchmark::State& state) {
  auto r = Records();
  DrawList list;
  for (auto _ : state) {
    for (auto& o : r) list.Add(&o);
    benchmark::DoNotOptimize(list.Ordered().data());
    // Clearing the list each iteration lets one DrawList be reused.
    list.Clear();
  }
}
void BM_DrawOrderTwoMultimaps(benchmark::State& state) {
  auto r = Records();
  std::multimap<float, TObj*> a, b;
  for (auto _ : state) {
    for (auto& o : r) a.insert(std::pair<const float, TObj*>(o.DepthKey, &o));
    // A multimap places equal keys after the ones already present, so b ends up ordered by
    // LayerKey, with ties kept in DepthKey order.
    for (const auto& e : a) b.insert(std::pair<const float, TObj*>(e.second->LayerKey, e.second));
    for (const auto& e : b) benchmark::DoNotOptimize(e.second);
    a.clear();
    b.clear();
  }
}

void BM_LoadTown(benchmark::State& state) {
  World& w = TheWorld();
  // Each iteration reloads the town, so World is left on the town map.
  for (auto _ : state) w.map->ChangeMap("T01R01", 1344, 1200);
}
void BM_ReadTownFiles(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) {
    for (const char* f :
         {"Data\\Map\\T01R01.Map", "Data\\Map\\T01R01.NPC", "Data\\Map\\T01R01.Mif"})
      benchmark::DoNotOptimize(w.files.ReadAll(f));
  }
}

BENCHMARK(BM_GameFrame)->Unit(benchmark::kMillisecond)->Apply(SideBySide);
BENCHMARK(BM_GameFrameTalking)->Unit(benchmark::kMillisecond)->Apply(SideBySide);
BENCHMARK(BM_GameFrameFight)->Unit(benchmark::kMillisecond)->Apply(SideBySide);
BENCHMARK(BM_FloorOnlyFrame)->Unit(benchmark::kMillisecond)->Apply(SideBySide);
BENCHMARK(BM_CopyFramePixels)->Unit(benchmark::kMillisecond)->Apply(SideBySide);
BENCHMARK(BM_DrawOrder)->Unit(benchmark::kMicrosecond)->Apply(SideBySide);
BENCHMARK(BM_DrawOrderTwoMultimaps)->Unit(benchmark::kMicrosecond)->Apply(SideBySide);
BENCHMARK(BM_LoadTown)->Unit(benchmark::kMillisecond)->Apply(SideBySide);
BENCHMARK(BM_ReadTownFiles)->Unit(benchmark::kMillisecond)->Apply(SideBySide);

}  // namespace

int main(int argc, char** argv) {
  // A benchmark that was filtered out reads as 0, and the max with 1e-9 keeps every division from
  // dividing by zero.
  return RatioReporter::Main(argc, argv, [](const Medians& get) {
    std::printf(
        "\ngame frame of the town with 100 walkers: %.2f ms (floor alone %.2f ms, %.1f x "
        "a frame copy)\n",
        get("BM_GameFrame"), get("BM_FloorOnlyFrame"),
        get("BM_GameFrame") / std::max(1e-9, get("BM_CopyFramePixels")));
    std::printf(
        "game frame of a fight in the mine (100 monsters, 30 fire balls, 10 fire walls): %.2f ms "
        "(%.1f x a frame copy)\n",
        get("BM_GameFrameFight"),
        get("BM_GameFrameFight") / std::max(1e-9, get("BM_CopyFramePixels")));
    std::printf("draw order of 400 records: %.1f us, %.1f x faster than two multimaps\n",
                get("BM_DrawOrder"),
                get("BM_DrawOrderTwoMultimaps") / std::max(1e-9, get("BM_DrawOrder")));
    std::printf("loading the town: %.2f ms (reading its files alone %.2f ms)\n", get("BM_LoadTown"),
                get("BM_ReadTownFiles"));
  });
}
