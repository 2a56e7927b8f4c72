// map info | render: what a map holds, and the whole map drawn as one picture.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "gfx/Rle16.h"
#include "map/MapFile.h"
#include "platform/GameFiles.h"
#include "platform/ImageIO.h"
#include "platform/Texture.h"
#include "tools/Commands.h"

namespace fs = std::filesystem;

namespace tools {
namespace {

const char kHelp[] =
    "usage: meridian-tool map info NAME [--root DIR]\n"
    "       meridian-tool map render NAME OUT.png [--root DIR]\n"
    "NAME is a map under Data\\Map\\ without \".Map\". info prints the header, the counts of\n"
    "textures, objects, effects and people, the floor and grid sizes and the doors, events,\n"
    "blocked cells and step sounds its cells use. render draws the whole floor with every\n"
    "static object in draw order (people and effects are left out).\n";

// Everything Load gathers for one map. floor holds offsets into floor_bytes, which is why the
// bytes are kept here. grid has one value per cell, with cells counted as the floor's pixel size
// divided by 32 on each side. grid_read tells a grid read from the .Mif apart from the all-zero
// default.
struct Loaded {
  MapFileData map;
  std::string upper;
  std::vector<NpcRec> people;
  std::optional<M16Directory> floor;
  std::vector<uint8_t> floor_bytes;
  std::vector<uint32_t> grid;
  bool grid_read = false;
};

// Returns nullopt only when the .Map cannot be read or parsed. A bad .NPC, a missing or bad floor,
// or a wrong-size .Mif is reported, sets *clean to false, and still returns the rest. A missing
// .NPC or .Mif is accepted without a message.
std::optional<Loaded> Load(platform::GameFiles& files, const std::string& name, bool* clean) {
  Loaded l;
  std::string error;
  const std::string path = "Data\\Map\\" + name + ".Map";
  auto bytes = files.ReadAll(path, &error);
  if (!bytes) {
    Fail(kBadInput, path + ": " + (error.empty() ? "not found" : error));
    return std::nullopt;
  }
  auto map = ParseMapFile(*bytes, &error);
  if (!map) {
    Fail(kBadInput, path + " " + error);
    return std::nullopt;
  }
  l.map = std::move(*map);
  // The header is copied so UpperMapName changes only the copy. The uppercased name builds the
  // .NPC and .Mif paths, while the floor path uses FloorName as stored.
  MapHeader h = l.map.Header;
  UpperMapName(h.MapName);
  l.upper = FieldText(h.MapName);
  if (auto npc = files.ReadAll("Data\\Map\\" + l.upper + ".NPC")) {
    if (auto people = ParseNpcFile(*npc, &error)) {
      l.people = std::move(*people);
    } else {
      Fail(kBadInput, platform::PrintableName(l.upper) + ".NPC " + error);
      *clean = false;
    }
  }
  const std::string floor_path = "Data\\Map\\" + FieldText(l.map.Header.FloorName) + ".MT16";
  if (auto fb = files.ReadAll(floor_path, &error)) {
    l.floor_bytes = std::move(*fb);
    l.floor = ParseM16Directory(l.floor_bytes, l.floor_bytes.size(), &error);
    if (!l.floor) {
      Fail(kBadInput, platform::PrintableName(floor_path) + " " + error);
      *clean = false;
    }
  } else {
    Fail(kBadInput, platform::PrintableName(floor_path) + ": not found");
    *clean = false;
  }
  if (l.floor) {
    // Integer division drops partial cells. A 1024 × 768 floor gives 32 × 24 = 768 cells, and a
    // width of 1000 gives 31 columns.
    const size_t cells =
        static_cast<size_t>(l.floor->Header.MapWidth / 32) * (l.floor->Header.MapHeight / 32);
    l.grid.assign(cells, 0);
    if (auto mif = files.ReadAll("Data\\Map\\" + l.upper + ".Mif")) {
      // ParseMif is given the expected cell count. For 768 cells the message asks for 3072 bytes,
      // four per cell.
      if (auto g = ParseMif(*mif, cells)) {
        l.grid = std::move(*g);
        l.grid_read = true;
      } else {
        Fail(kBadInput, platform::PrintableName(l.upper) + ".Mif holds " +
                            std::to_string(mif->size()) + " bytes, not " +
                            std::to_string(cells * 4) + "; the game ignores it");
        *clean = false;
      }
    }
  }
  return l;
}

// Prints everything Load could gather, even after a problem. The exit code is still kBadInput if
// any part failed to load.
int Info(platform::GameFiles& files, const std::string& name) {
  bool clean = true;
  auto l = Load(files, name, &clean);
  if (!l) return kBadInput;
  std::printf("map %s (stored as \"%s\")%s, floor %s\n", l->upper.c_str(),
              FieldText(l->map.Header.MapName).c_str(),
              IsDungeonName(l->upper.c_str()) ? ", a dungeon" : "",
              FieldText(l->map.Header.FloorName).c_str());
  std::printf("%zu textures, %zu objects, %zu effects, %zu people\n", l->map.Textures.size(),
              l->map.Objects.size(), l->map.Effects.size(), l->people.size());
  int outside = 0;
  // Counts objects whose TexIndex is negative or not below the number of textures in the map's
  // list.
  for (const auto& o : l->map.Objects)
    if (o.TexIndex < 0 || static_cast<size_t>(o.TexIndex) >= l->map.Textures.size()) ++outside;
  if (outside) std::printf("%d objects name a texture outside the list\n", outside);
  if (l->floor) {
    const M16Header& h = l->floor->Header;
    // The first tile's width and height are printed as the tile size.
    std::printf("floor %u x %u pixels, %u x %u tiles of %u x %u, format %u\n", h.MapWidth,
                h.MapHeight, h.TileCols, h.TileRows, l->floor->Tiles[0].Width,
                l->floor->Tiles[0].Height, h.Format);
    std::printf("grid %u x %u cells%s\n", h.MapWidth / 32, h.MapHeight / 32,
                l->grid_read ? "" : " (no .Mif: everything walkable)");
    std::map<int, int> doors, events;
    int blocked = 0, sounds[4] = {};
    // Doors and events are tallied by id, and an id of 0 is not counted. std::map prints the ids
    // in ascending order.
    for (uint32_t v : l->grid) {
      if (CellDoor(v)) ++doors[CellDoor(v)];
      if (CellEvent(v)) ++events[CellEvent(v)];
      blocked += CellBlocked(v);
      ++sounds[CellSound(v)];
    }
    std::printf("blocked cells %d; step sounds 0:%d 1:%d 2:%d 3:%d\n", blocked, sounds[0],
                sounds[1], sounds[2], sounds[3]);
    std::printf("doors:");
    for (auto [id, n] : doors) std::printf(" %d (%d cells)", id, n);
    // " none" closes the doors line when no cell has a door, then a newline opens the events line.
    std::printf("%s\nevents:", doors.empty() ? " none" : "");
    for (auto [id, n] : events) std::printf(" %d (%d cells)", id, n);
    std::printf("%s\n", events.empty() ? " none" : "");
  }
  for (const auto& p : l->people)
    std::printf("person %d %s at %g,%g\n", p.Id, FieldText(p.Name).c_str(), p.X, p.Y);
  return clean ? kDone : kBadInput;
}

// Draws the floor tiles, then the static objects over them in sort order, and writes a PNG.
// Without a floor there is nothing to draw on, so it returns kBadInput with only Load's message.
int Render(platform::GameFiles& files, const std::string& name, const std::string& out) {
  bool clean = true;
  auto l = Load(files, name, &clean);
  if (!l) return kBadInput;
  if (!l->floor) return kBadInput;
  const M16Header& h = l->floor->Header;
  const int w = static_cast<int>(h.MapWidth), hh = static_cast<int>(h.MapHeight);
  // The cap is 256 << 20 = 268,435,456 pixels, which is 1 GiB as uint32 values.
  if (static_cast<uint64_t>(w) * hh > 256u << 20)
    return Fail(kBadInput, "the map is too large to draw");
  // Opaque black is the starting colour, so a tile that fails to decode stays black in the
  // picture.
  std::vector<uint32_t> px(static_cast<size_t>(w) * hh, 0xFF000000u);
  const int tw = static_cast<int>(l->floor->Tiles[0].Width),
            th = static_cast<int>(l->floor->Tiles[0].Height);
  std::vector<uint16_t> tile(static_cast<size_t>(tw) * th);
  // Tile i is placed at column i % TileCols and row i / TileCols. With TileCols 8, tile 10 lands
  // at x0 = 2·tw, y0 = th. The inner loops clip any tile that runs past the map's right or bottom
  // edge.
  for (uint32_t i = 0; i < h.TileCount; ++i) {
    const M16Tile& t = l->floor->Tiles[i];
    std::string error;
    // The tile's compressed bytes are a slice of floor_bytes at Offset and Size. The pitch is tw *
    // 2 because each decoded pixel takes two bytes.
    if (!DecodeRLE16(std::span(l->floor_bytes).subspan(t.Offset, t.Size),
                     reinterpret_cast<uint8_t*>(tile.data()), tw, th, tw * 2, &error)) {
      Fail(kBadInput, "tile " + std::to_string(i) + ": " + error);
      clean = false;
      continue;
    }
    const int x0 = static_cast<int>(i % h.TileCols) * tw,
              y0 = static_cast<int>(i / h.TileCols) * th;
    for (int y = 0; y < th && y0 + y < hh; ++y)
      for (int x = 0; x < tw && x0 + x < w; ++x)
        px[static_cast<size_t>(y0 + y) * w + x0 + x] =
            platform::ExpandPixel16(h.Format, tile[static_cast<size_t>(y) * tw + x]);
  }
  // The objects' pictures, then the objects by the game's order: W, then depth, then file order.
  std::vector<std::optional<std::pair<int, std::vector<uint32_t>>>> textures;
  std::vector<int> widths;
  for (const auto& t : l->map.Textures) {
    const std::string path = "Data\\Map\\Obj\\" + FieldText(t.Name) + ".T16";
    auto bytes = files.ReadAll(path);
    std::string error;
    auto img = bytes ? ParseT16(*bytes, &error) : std::nullopt;
    if (!img) {
      // Dropped, as the game drops it: later textures move up.
      std::fprintf(stderr, "meridian-tool: %s %s\n", platform::PrintableName(path).c_str(),
                   bytes ? error.c_str() : "is missing");
      clean = false;
      continue;
    }
    std::vector<uint16_t> p16(static_cast<size_t>(img->width) * img->height);
    // A texture that fails to decode is also left out without being pushed, so it shifts later
    // indices the same way as a dropped file.
    if (!DecodeRLE16(img->rows, reinterpret_cast<uint8_t*>(p16.data()),
                     static_cast<int>(img->width), static_cast<int>(img->height),
                     static_cast<int>(img->width) * 2, &error))
      continue;
    std::vector<uint32_t> argb(p16.size());
    for (size_t i = 0; i < p16.size(); ++i) argb[i] = platform::ExpandPixel16(img->format, p16[i]);
    textures.push_back(std::pair{static_cast<int>(img->width), std::move(argb)});
  }
  // layer comes from W and depth from position. seq is the object's index in the file, used both
  // to fetch the object and as the final tie order.
  struct Item {
    float layer, depth;
    size_t seq;
  };
  std::vector<Item> order;
  for (size_t i = 0; i < l->map.Objects.size(); ++i) {
    const ObjRec& o = l->map.Objects[i];
    // For example, Z 0, Y 10, High 1 and X 5 give depth (0 + 10 + 1) · 6144 + 5 = 67589. Objects
    // of Kind 2 get layer and depth 0 instead.
    float depth = (o.Z + o.Y + static_cast<float>(o.High)) * 6144 + o.X, layer = o.W;
    if (o.Kind == 2) depth = layer = 0;
    order.push_back({layer, depth, i});
  }
  // Ascending order means later items are painted over earlier ones. stable_sort keeps file order
  // among objects with equal layer and depth.
  std::stable_sort(order.begin(), order.end(), [](const Item& a, const Item& b) {
    return a.layer != b.layer ? a.layer < b.layer : a.depth < b.depth;
  });
  for (const Item& it : order) {
    const ObjRec& o = l->map.Objects[it.seq];
    // The index is checked against the textures that loaded. Because dropped textures shift the
    // rest up, an index can fall past the end and the object is skipped.
    if (o.TexIndex < 0 || static_cast<size_t>(o.TexIndex) >= textures.size() ||
        !textures[static_cast<size_t>(o.TexIndex)])
      continue;
    const auto& [tex_w, argb] = *textures[static_cast<size_t>(o.TexIndex)];
    // The texture's height is recovered from its pixel count and width.
    const int tex_h = static_cast<int>(argb.size()) / tex_w;
    // The rectangle Left..Right, Top..Bottom is clipped to the texture and copied so that texel
    // (Left, Top) lands at map (X, Y). With Left 10 and X 100, texture column 10 goes to map
    // column 100.
    for (int y = std::max(0, o.Top); y < std::min(o.Bottom, tex_h); ++y)
      for (int x = std::max(0, o.Left); x < std::min(o.Right, tex_w); ++x) {
        const uint32_t c = argb[static_cast<size_t>(y) * tex_w + x];
        const int mx = static_cast<int>(o.X) + x - o.Left, my = static_cast<int>(o.Y) + y - o.Top;
        // Alpha below 128 counts as transparent. Pixels outside the map are dropped, and drawn
        // pixels are forced fully opaque.
        if ((c >> 24) < 128 || mx < 0 || my < 0 || mx >= w || my >= hh) continue;
        px[static_cast<size_t>(my) * w + mx] = c | 0xFF000000u;
      }
  }
  std::string error;
  if (!platform::WritePng(out, px.data(), w, hh, w, false, &error)) return Fail(kBadInput, error);
  // The PNG is written even after a tile or texture problem, but such problems still make the exit
  // code kBadInput.
  return clean ? kDone : kBadInput;
}

}  // namespace

// No arguments prints help on stderr as a usage error; "--help" is recognised only as the first
// argument. "--root DIR" is removed wherever it appears before the verb is matched.
int MapCommand(const std::vector<std::string>& all) {
  if (all.empty() || all[0] == "--help") {
    std::fputs(kHelp, all.empty() ? stderr : stdout);
    return all.empty() ? kBadUsage : kDone;
  }
  std::vector<std::string> args;
  std::optional<fs::path> root_arg;
  if (!TakeRootOption(all, args, root_arg)) return kBadUsage;
  const fs::path root = GameRootFolder(root_arg);
  platform::GameFiles files(root);
  if (args.size() == 2 && args[0] == "info") return Info(files, args[1]);
  if (args.size() == 3 && args[0] == "render") return Render(files, args[1], args[2]);
  std::fputs(kHelp, stderr);
  return kBadUsage;
}

// Copies every argument except "--root DIR" pairs into args. ["info", "--root", "/g", "X"] gives
// args ["info", "X"] and root "/g". A later --root replaces an earlier one, and a --root with
// nothing after it fails.
bool TakeRootOption(const std::vector<std::string>& all, std::vector<std::string>& args,
                    std::optional<fs::path>& root) {
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i] != "--root") {
      args.push_back(all[i]);
    } else if (i + 1 < all.size()) {
      root = all[++i];
    } else {
      Fail(kBadUsage, "--root needs a folder");
      return false;
    }
  }
  return true;
}

// Tries, in order: the given folder, the current folder if it has Data, MERIDIAN_DEMO_ROOT if it
// has Data, and the installed share/meridian/demo beside bin. If none matches, it falls back to
// MERIDIAN_DEMO_ROOT anyway.
fs::path GameRootFolder(const std::optional<fs::path>& given) {
  if (given) return *given;
  std::error_code ec;
  if (fs::is_directory("Data", ec)) return fs::current_path(ec);
  // An installed tool has no build folder: its demo game lies under share/meridian/ beside bin/.
  if (!fs::is_directory(fs::path(MERIDIAN_DEMO_ROOT) / "Data", ec)) {
    // /proc/self/exe exists only on Linux. Elsewhere ec is set, and the installed folder is
    // skipped.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    const fs::path installed = exe.parent_path().parent_path() / "share" / "meridian" / "demo";
    if (!ec && fs::is_directory(installed / "Data", ec)) return installed;
  }
  return MERIDIAN_DEMO_ROOT;
}

}  // namespace tools
