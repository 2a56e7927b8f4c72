// path: the game's path search on a grid drawn in text, or on a map's cells.
#include <charconv>
#include <cstdio>
#include <fstream>
#include <optional>

#include "anim/AStar.h"
#include "map/MapFile.h"
#include "platform/GameFiles.h"
#include "tools/Commands.h"

namespace fs = std::filesystem;

namespace tools {
namespace {

const char kHelp[] =
    "usage: meridian-tool path GRID SX SY GX GY\n"
    "       meridian-tool path --map NAME SX SY GX GY [--root DIR]\n"
    "Runs the game's path search from cell (SX, SY) to cell (GX, GY) and prints the cells of\n"
    "the way found, from (GX, GY) back to (SX, SY), one \"x,y\" a line, or \"none\". GRID is a\n"
    "text file, one line a row: '#' is a blocked cell, any other character open. With --map\n"
    "the grid is the map's .Mif (its blocked bit).\n";

// Accepts only a whole string of digits that parses to a non-negative int. "12x", "-1", "+5" and
// "" are all refused.
bool Number(const std::string& s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && out >= 0;
}

}  // namespace

// Strips --root, then --map NAME, and checks the count of what remains. It parses four cell
// numbers, builds a grid of blocked flags, checks the cells lie inside it, and runs AStar.
int PathCommand(const std::vector<std::string>& all) {
  if (all.empty() || all[0] == "--help") {
    std::fputs(kHelp, all.empty() ? stderr : stdout);
    return all.empty() ? kBadUsage : kDone;
  }
  std::vector<std::string> rest, args;
  std::optional<fs::path> root_arg;
  std::optional<std::string> map;
  if (!TakeRootOption(all, rest, root_arg)) return kBadUsage;
  // --map may appear anywhere. A later one replaces an earlier one, and one with no name after it
  // is a usage error.
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] != "--map") {
      args.push_back(rest[i]);
    } else if (i + 1 < rest.size()) {
      map = rest[++i];
    } else {
      return Fail(kBadUsage, "--map needs a map name");
    }
  }
  // With --map there is no GRID argument, so the numbers start at index 0. "grid.txt 0 0 5 3" has
  // them start at 1.
  const size_t numbers_at = map ? 0 : 1;
  if (args.size() != numbers_at + 4) {
    std::fputs(kHelp, stderr);
    return kBadUsage;
  }
  int c[4];
  for (int i = 0; i < 4; ++i)
    if (!Number(args[numbers_at + static_cast<size_t>(i)], c[i]))
      return Fail(kBadUsage, "cells are whole numbers from 0, not \"" +
                                 args[numbers_at + static_cast<size_t>(i)] + "\"");

  std::vector<uint32_t> grid;
  int w = 0, h = 0;
  if (map) {
    platform::GameFiles files(GameRootFolder(root_arg));
    std::string error;
    const std::string path = "Data\\Map\\" + *map + ".Map";
    auto bytes = files.ReadAll(path, &error);
    auto file = bytes ? ParseMapFile(*bytes, &error) : std::nullopt;
    if (!file) return Fail(kBadInput, path + ": " + (error.empty() ? "not found" : error));
    // The .Mif path uses the uppercased map name. If the .Mif is missing or the wrong size, the
    // grid stays all zero, so every cell is open, and no message is printed.
    MapHeader hdr = file->Header;
    UpperMapName(hdr.MapName);
    const std::string floor_path = "Data\\Map\\" + FieldText(hdr.FloorName) + ".MT16";
    auto floor = files.ReadAll(floor_path, &error);
    auto dir = floor ? ParseM16Directory(*floor, floor->size(), &error) : std::nullopt;
    if (!dir) return Fail(kBadInput, floor_path + ": " + (error.empty() ? "not found" : error));
    w = static_cast<int>(dir->Header.MapWidth / 32);
    h = static_cast<int>(dir->Header.MapHeight / 32);
    grid.assign(static_cast<size_t>(w) * h, 0);
    if (auto mif = files.ReadAll("Data\\Map\\" + FieldText(hdr.MapName) + ".Mif"))
      if (auto g = ParseMif(*mif, grid.size())) grid = std::move(*g);
  } else {
    // The grid is as wide as its longest line and as tall as its line count.
    std::ifstream in(args[0]);
    if (!in) return Fail(kBadInput, args[0] + ": cannot be read");
    std::vector<std::string> rows;
    std::string line;
    while (std::getline(in, line)) {
      // Drops the carriage return of CRLF line endings so it is not taken as an open cell.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      rows.push_back(line);
      w = std::max(w, static_cast<int>(line.size()));
    }
    h = static_cast<int>(rows.size());
    if (!w || !h) return Fail(kBadInput, args[0] + ": the grid is empty");
    grid.assign(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        // A row shorter than the widest one is blocked where it has no characters.
        grid[static_cast<size_t>(y) * w + x] =
            x >= static_cast<int>(rows[static_cast<size_t>(y)].size()) ||
            rows[static_cast<size_t>(y)][static_cast<size_t>(x)] == '#';
  }
  // Even i is an x checked against w, odd i a y checked against h. c[i & ~1] and c[i | 1] give the
  // pair's x and y, so for i = 3 the message names cell GX,GY.
  for (int i = 0; i < 4; ++i)
    if (c[i] >= (i % 2 ? h : w))
      return Fail(kBadInput, "cell " + std::to_string(c[i & ~1]) + "," + std::to_string(c[i | 1]) +
                                 " is outside the " + std::to_string(w) + " x " +
                                 std::to_string(h) + " grid");
  AStar search;
  // Setup is given a pointer into grid, which stays alive in this scope for the whole search.
  search.Setup(grid.data(), w, h);
  if (!search.Search(c[0], c[1], c[2], c[3])) {
    std::puts("none");
    return kDone;
  }
  for (const auto& [x, y] : search.Chain()) std::printf("%d,%d\n", x, y);
  return kDone;
}

}  // namespace tools
