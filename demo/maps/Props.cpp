/*
 * Reads the object catalogue and draws each object it lists. Each row's name, shape, seed, sizes
 * and colours are checked in turn, and then its style words, against the shape found in the town
 * or dungeon lists. A row that passes is drawn at once by that shape's function. A bad row is
 * reported with its place and skipped, and the remaining rows still load.
 */
#include "maps/Props.h"

#include <algorithm>
#include <set>
#include <sstream>

#include "data/Sheet.h"
#include "maps/PropPaint.h"

namespace demo {
namespace {

const PropShape* FindShape(const std::string& shape) {
  // Town shapes are searched first, and the first shape with the name is used.
  for (const auto* list : {&TownShapes(), &DungeonShapes()})
    for (const PropShape& s : *list)
      if (shape == s.shape) return &s;
  return nullptr;
}

bool Hex6(const std::string& word, Rgba& c) {
  // The check runs before stoul, so the conversion only ever sees six hex digits.
  if (word.size() != 6 || word.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    return false;
  c = Hex(static_cast<uint32_t>(std::stoul(word, nullptr, 16)));
  return true;
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;)
    if (w != "-") out.push_back(w);
  return out;
}

}  // namespace

bool LoadProps(const std::filesystem::path& path, std::vector<PropArt>& out,
               std::vector<std::string>& errors) {
  Sheet s;
  std::vector<size_t> at;
  if (!ReadSheet(path, s, errors) ||
      !s.Columns({"NAME", "SHAPE", "SEED", "SIZE", "COLOURS", "STYLE"}, at, errors))
    return false;
  bool ok = true;
  std::set<std::string> names;
  std::vector<std::string> f;
  for (size_t r = 0; r < s.rows.size(); ++r) {
    if (!s.Fields(r, at, f, errors)) {
      ok = false;
      continue;
    }
    auto fail = [&](const std::string& why) {
      errors.push_back(s.Where(r) + ": " + why);
      ok = false;
    };
    PropLine l;
    l.name = f[0];
    l.shape = f[1];
    const PropShape* shape = FindShape(l.shape);
    int32_t seed = 0;
    // At most 15 characters, the texture name's limit.
    if (l.name.empty() || l.name.size() > 15) {
      fail("NAME must be 1 to 15 characters (a texture name)");
      continue;
    }
    // The name is claimed before the later checks, so a second row with it fails even when the
    // first row was rejected.
    if (!names.insert(l.name).second) {
      fail("a second object named \"" + l.name + "\"");
      continue;
    }
    if (!shape) {
      fail("no object shape named \"" + l.shape + "\"");
      continue;
    }
    if (!Number(f[2], seed) || seed < 0) {
      fail("SEED must be a number from 0");
      continue;
    }
    l.seed = static_cast<uint32_t>(seed);
    bool good = true;
    // Every word is read even after a bad one, so the count comparison below still sees each
    // entry.
    for (const auto& w : Words(f[3])) {
      int32_t n = 0;
      good = good && Number(w, n) && n >= 1 && n <= 16;
      l.size.push_back(n);
    }
    for (const auto& w : Words(f[4])) {
      Rgba c;
      good = good && Hex6(w, c);
      l.colours.push_back(c);
    }
    if (!good || l.size.size() != shape->sizes || l.colours.size() != shape->colours) {
      fail(l.shape + " takes " + shape->takes +
           " (sizes from 1 to 16 cells, colours as six hex digits RRGGBB)");
      continue;
    }
    l.style = Words(f[5]);
    // Each unknown style word is reported, not only the first.
    for (const auto& w : l.style)
      if (std::find(shape->styles.begin(), shape->styles.end(), w) == shape->styles.end()) {
        fail(l.shape + " has no style \"" + w + "\"");
        good = false;
      }
    if (!good) continue;
    // Only a row that passed every check is drawn; `ok` still ends false if any row failed.
    out.push_back(shape->draw(l));
  }
  return ok;
}

const PropArt* FindProp(const std::vector<PropArt>& props, const std::string& name) {
  for (const PropArt& p : props)
    if (p.name == name) return &p;
  return nullptr;
}

}  // namespace demo
