// The path search on 256 × 256 grids, side by side with the list-based reference it must agree
// with: a goal walled in (the reference explores every reachable cell to find there is no way),
// an open field corner to corner, a maze of corridors, and a yard whose gate faces away.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "RatioReporter.h"
#include "anim/AStar.h"
#include "path/AStarReference.h"

namespace {

constexpr int kSide = 256;

struct Case {
  std::vector<uint32_t> grid;
  int sx, sy, gx, gy;
};

Case NoWay() {
  Case c{std::vector<uint32_t>(kSide * kSide, 0), 0, 0, 200, 200};
  for (int d = -1; d <= 1; ++d)
    for (int e = -1; e <= 1; ++e)
      if (d || e) c.grid[static_cast<size_t>(200 + e) * kSide + 200 + d] = 1;
  return c;
}
// The goal in a walled yard whose only gate faces away: the search must flood most of the grid
// before it turns round.
Case Yard() {
  Case c{std::vector<uint32_t>(kSide * kSide, 0), 0, 0, 200, 200};
  for (int i = 150; i <= 250; ++i) {
    c.grid[static_cast<size_t>(150) * kSide + i] = 1;
    c.grid[static_cast<size_t>(250) * kSide + i] = 1;
    c.grid[static_cast<size_t>(i) * kSide + 150] = 1;
    c.grid[static_cast<size_t>(i) * kSide + 250] = 1;
  }
  c.grid[static_cast<size_t>(250) * kSide + 249] = 0;  // the gate, at the far corner
  return c;
}
Case OpenField() {
  return {std::vector<uint32_t>(kSide * kSide, 0), 0, 0, kSide - 1, kSide - 1};
}
// Walls on every other row, each with one gap at alternating ends, plus scattered pillars.
Case Maze() {
  Case c{std::vector<uint32_t>(kSide * kSide, 0), 0, 0, 0, kSide - 1};
  for (int y = 1; y < kSide; y += 2)
    for (int x = 0; x < kSide; ++x)
      c.grid[static_cast<size_t>(y) * kSide + x] = (y / 2) % 2 ? x != 0 : x != kSide - 1;
  return c;
}

void Fast(benchmark::State& state, const Case& c) {
  AStar search;
  auto grid = c.grid;
  search.Setup(grid.data(), kSide, kSide);
  for (auto _ : state) benchmark::DoNotOptimize(search.Search(c.sx, c.sy, c.gx, c.gy));
  state.counters["nodes"] = static_cast<double>(search.NodeCount());
}
void Reference(benchmark::State& state, const Case& c) {
  ReferenceAStar search(c.grid.data(), kSide, kSide);
  for (auto _ : state) benchmark::DoNotOptimize(search.Search(c.sx, c.sy, c.gx, c.gy));
}

const Case kNoWay = NoWay(), kOpen = OpenField(), kMaze = Maze(), kYard = Yard();
void BM_NoWay(benchmark::State& s) {
  Fast(s, kNoWay);
}
void BM_NoWayReference(benchmark::State& s) {
  Reference(s, kNoWay);
}
void BM_OpenField(benchmark::State& s) {
  Fast(s, kOpen);
}
void BM_OpenFieldReference(benchmark::State& s) {
  Reference(s, kOpen);
}
void BM_Maze(benchmark::State& s) {
  Fast(s, kMaze);
}
void BM_Yard(benchmark::State& s) {
  Fast(s, kYard);
}
void BM_YardReference(benchmark::State& s) {
  Reference(s, kYard);
}
void BM_MazeReference(benchmark::State& s) {
  Reference(s, kMaze);
}

BENCHMARK(BM_NoWay)->Unit(benchmark::kMillisecond)->Apply(SideBySide);
BENCHMARK(BM_OpenField)->Unit(benchmark::kMillisecond)->Apply(SideBySide);
BENCHMARK(BM_Maze)->Unit(benchmark::kMillisecond)->Apply(SideBySide);
BENCHMARK(BM_Yard)->Unit(benchmark::kMillisecond)->Apply(SideBySide);
// The reference walks its lists for every neighbour: many seconds for a whole grid, so it
// runs once.
BENCHMARK(BM_NoWayReference)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(1)
    ->ReportAggregatesOnly(false);
BENCHMARK(BM_OpenFieldReference)->Unit(benchmark::kMillisecond)->Apply(SideBySide);
BENCHMARK(BM_YardReference)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(1)
    ->ReportAggregatesOnly(false);
BENCHMARK(BM_MazeReference)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(1)
    ->ReportAggregatesOnly(false);

}  // namespace

int main(int argc, char** argv) {
  return RatioReporter::Main(argc, argv, [](const Medians& get) {
    auto line = [&](const char* what, const std::string& fast) {
      const double f = get(fast), r = get(fast + "Reference");
      std::printf("%-22s %8.3f ms, reference %10.1f ms: %.0f x faster\n", what, f, r,
                  f > 0 ? r / f : 0);
    };
    std::printf("\n");
    line("no way through:", "BM_NoWay");
    line("open field corner:", "BM_OpenField");
    line("maze:", "BM_Maze");
    line("yard, gate behind:", "BM_Yard");
  });
}
