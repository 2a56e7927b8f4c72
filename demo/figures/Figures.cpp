/*
 * Reads the catalogue into drawing jobs. Actions.txt becomes named groups of action lines, and
 * Figures.txt becomes looks that refer to those groups by name, so the groups are read first.
 * Effects.txt rows are gathered by their FILE name. Each sound figure, and each effect file,
 * becomes a FigureJob whose lambda holds copies of the parsed data and does the slow rendering
 * only when called. Faults are appended to `errors` and skip only their row or figure, so the
 * others still yield jobs.
 */
#include "figures/Figures.h"

#include <functional>
#include <map>
#include <sstream>

#include "data/Sheet.h"
#include "figures/EffectArt.h"
#include "figures/Renderer.h"

namespace demo {
namespace {

// Accepts exactly three numbers, so "1 0.5" or "1 0.5 0 0" is rejected. The values are not
// range-checked here.
bool ReadColour(const std::string& text, Colour& c) {
  std::vector<float> v;
  if (!Numbers(text, v) || v.size() != 3) return false;
  c = {v[0], v[1], v[2]};
  return true;
}

// One parsed row of Actions.txt. `arg` is the walk's amount or the attack's style, and stays 0
// when ARG is blank or "-".
struct ActionLine {
  int code = 0;
  std::string name;
  int frames = 1, dirs = 1;
  std::string pose;
  float arg = 0;
};

// The pose of an action line at t, or an empty function for an unknown pose.
std::function<Pose(float)> PoseOf(const ActionLine& a) {
  const float arg = a.arg;
  // "turn" draws the standing pose; its heading sweep comes from the flag RenderAction gets.
  if (a.pose == "stand" || a.pose == "turn") return Stand;
  if (a.pose == "walk") return [arg](float t) { return Walk(t, arg); };
  if (a.pose == "attack") {
    // The style is truncated to an int, so ARG 2.7 gives style 2.
    const int style = static_cast<int>(arg);
    return [style](float t) { return Attack(t, style); };
  }
  if (a.pose == "cast") return Cast;
  if (a.pose == "dead") return Dead;
  if (a.pose == "hit") return Hit;
  if (a.pose == "block") return Block;
  if (a.pose == "pickup") return PickUp;
  // An empty std::function tests false, and ReadActions relies on that to reject unknown poses.
  return {};
}

bool ReadActions(const std::filesystem::path& path,
                 std::map<std::string, std::vector<ActionLine>>& groups,
                 std::vector<std::string>& errors) {
  Sheet s;
  std::vector<size_t> at;
  // An unreadable file or a missing header column stops the whole sheet. Later row faults only
  // skip their row.
  if (!ReadSheet(path, s, errors) ||
      !s.Columns({"GROUP", "CODE", "NAME", "FRAMES", "DIRS", "POSE", "ARG"}, at, errors))
    return false;
  bool ok = true;
  std::vector<std::string> f;
  for (size_t r = 0; r < s.rows.size(); ++r) {
    if (!s.Fields(r, at, f, errors)) {
      ok = false;
      continue;
    }
    ActionLine a;
    a.name = f[2];
    a.pose = f[5];
    int32_t code = 0, frames = 0, dirs = 0;
    // A blank or "-" ARG leaves `arg` at 0 and is not parsed.
    const bool no_arg = f[6].empty() || f[6] == "-";
    if (!Number(f[1], code) || !Number(f[3], frames) || !Number(f[4], dirs) || frames < 1 ||
        frames > 255 || dirs < 1 || dirs > 16 || (!no_arg && !Number(f[6], a.arg))) {
      errors.push_back(s.Where(r) + ": CODE, FRAMES (1-255), DIRS (1-16) and ARG must be numbers");
      ok = false;
      continue;
    }
    a.code = code;
    a.frames = frames;
    a.dirs = dirs;
    if (!PoseOf(a)) {
      errors.push_back(s.Where(r) + ": no pose named \"" + a.pose + "\"");
      ok = false;
      continue;
    }
    // Rows sharing a GROUP keep their file order within that group.
    groups[f[0]].push_back(a);
  }
  return ok;
}

// `f` starts at SHAPE, so f[0] is SHAPE and f[9] is TRIM. The first failing check returns with a
// single message.
bool ReadLook(const Sheet& s, size_t r, const std::vector<std::string>& f, Look& k,
              std::vector<std::string>& errors) {
  // f: SHAPE WEAPON HELMET SCALE GIRTH SKIN CLOTH LEGS HAIR TRIM
  const std::string& shape = f[0];
  k.robe = shape == "robe";
  k.skeleton = shape == "skeleton";
  k.slime = shape == "slime";
  k.board = shape == "board";
  // "human" is the shape that leaves all four flags false.
  if (!k.robe && !k.skeleton && !k.slime && !k.board && shape != "human") {
    errors.push_back(s.Where(r) + ": SHAPE \"" + shape +
                     "\" is not human, robe, skeleton, slime or board");
    return false;
  }
  static const char* const weapons[] = {"none", "sword", "staff", "club"};
  k.weapon = -1;
  // The index becomes the weapon code (none 0, sword 1, staff 2, club 3), which the renderer tests
  // as 1, 2 and otherwise club.
  for (int i = 0; i < 4; ++i)
    if (f[1] == weapons[i]) k.weapon = i;
  if (k.weapon < 0) {
    errors.push_back(s.Where(r) + ": WEAPON \"" + f[1] + "\" is not none, sword, staff or club");
    return false;
  }
  if (f[2] != "yes" && f[2] != "no") {
    errors.push_back(s.Where(r) + ": HELMET is yes or no");
    return false;
  }
  k.helmet = f[2] == "yes";
  if (!Number(f[3], k.scale) || !Number(f[4], k.girth) || k.scale <= 0 || k.girth <= 0 ||
      k.scale > 2 || k.girth > 2) {
    errors.push_back(s.Where(r) + ": SCALE and GIRTH are numbers above 0, at most 2");
    return false;
  }
  Colour* colours[] = {&k.skin, &k.cloth, &k.legs, &k.hair, &k.trim};
  static const char* const names[] = {"SKIN", "CLOTH", "LEGS", "HAIR", "TRIM"};
  for (size_t i = 0; i < 5; ++i)
    if (!ReadColour(f[5 + i], *colours[i])) {
      errors.push_back(s.Where(r) + ": " + names[i] + " is three numbers, red green blue");
      return false;
    }
  return true;
}

bool ReadFigures(const std::filesystem::path& dir, std::vector<FigureJob>& out,
                 std::vector<std::string>& errors) {
  std::map<std::string, std::vector<ActionLine>> groups;
  // Figures.txt is read even when Actions.txt fails, so its faults are reported too. Figures then
  // see only the groups whose rows were sound.
  bool ok = ReadActions(dir / "Actions.txt", groups, errors);
  Sheet s;
  std::vector<size_t> at;
  if (!ReadSheet(dir / "Figures.txt", s, errors) ||
      !s.Columns({"NAME", "ACTIONS", "SHAPE", "WEAPON", "HELMET", "SCALE", "GIRTH", "SKIN", "CLOTH",
                  "LEGS", "HAIR", "TRIM"},
                 at, errors))
    return false;
  std::vector<std::string> f;
  for (size_t r = 0; r < s.rows.size(); ++r) {
    if (!s.Fields(r, at, f, errors)) {
      ok = false;
      continue;
    }
    Look look;
    // Copies the fields from SHAPE on. This relies on SHAPE to TRIM staying last, and in that
    // order, in the Columns list above.
    if (!ReadLook(s, r, std::vector<std::string>(f.begin() + 2, f.end()), look, errors)) {
      ok = false;
      continue;
    }
    std::vector<ActionLine> actions;
    std::istringstream names(f[1]);
    std::string group;
    bool good = true;
    // Every name is checked before the figure is dropped, so all unknown groups are reported. A
    // group named twice adds its actions twice, and an empty ACTIONS gives a figure with no
    // actions.
    while (names >> group) {
      auto it = groups.find(group);
      if (it == groups.end()) {
        errors.push_back(s.Where(r) + ": no action group \"" + group + "\" in Actions.txt");
        good = false;
        continue;
      }
      actions.insert(actions.end(), it->second.begin(), it->second.end());
    }
    if (!good) {
      ok = false;
      continue;
    }
    // The lambda captures `look` and `actions` by value, so the job still works after `groups` and
    // `s` are gone.
    out.push_back({f[0], [look, actions] {
                     AnmFileSpec desc = SizedFor(look);
                     for (const ActionLine& a : actions)
                       desc.Actions.push_back(RenderAction(look, a.code, a.name, a.frames, a.dirs,
                                                           PoseOf(a), a.pose == "turn"));
                     return desc;
                   }});
  }
  return ok;
}

bool ReadEffects(const std::filesystem::path& path, std::vector<FigureJob>& out,
                 std::vector<std::string>& errors) {
  Sheet s;
  std::vector<size_t> at;
  if (!ReadSheet(path, s, errors) || !s.Columns({"FILE", "SIZE", "SHADOW", "CODE", "NAME", "DIRS",
                                                 "FRAMES", "DRAW", "COLOUR", "ARGS"},
                                                at, errors))
    return false;
  bool ok = true;
  std::vector<std::string> f;
  // Rows are gathered per FILE name. `made` keeps the files in the order their names first appear,
  // and `files` maps each name to its index there.
  struct EffectFile {
    std::string name;
    AnmFileSpec sized;
    std::vector<EffectLine> lines;
  };
  std::map<std::string, size_t> files;  // name -> index in `made`
  std::vector<EffectFile> made;
  for (size_t r = 0; r < s.rows.size(); ++r) {
    if (!s.Fields(r, at, f, errors)) {
      ok = false;
      continue;
    }
    std::vector<float> size, shadow;
    EffectLine e;
    e.name = f[4];
    e.draw = f[7];
    int32_t code = 0, dirs = 0, frames = 0;
    const bool no_colour = f[8].empty() || f[8] == "-";
    const bool no_args = f[9].empty() || f[9] == "-";
    // One combined check, so a row with several faults gets one message. For example, SIZE "96"
    // (one number) or DIRS 0 both fail here.
    if (!Numbers(f[1], size) || size.size() != 2 || !Numbers(f[2], shadow) || shadow.size() != 2 ||
        size[0] < 1 || size[1] < 1 || size[0] > 1024 || size[1] > 1024 || shadow[0] < 0 ||
        shadow[1] < 0 || shadow[0] > 1024 || shadow[1] > 1024 || !Number(f[3], code) ||
        !Number(f[5], dirs) || !Number(f[6], frames) || dirs < 1 || dirs > 16 || frames < 1 ||
        frames > 255 || (!no_colour && !ReadColour(f[8], e.colour)) ||
        (!no_args && !Numbers(f[9], e.args))) {
      errors.push_back(s.Where(r) +
                       ": SIZE and SHADOW are two numbers (up to 1024), CODE, DIRS (1-16) and "
                       "FRAMES (1-255) numbers, COLOUR three");
      ok = false;
      continue;
    }
    e.code = code;
    e.dirs = dirs;
    e.frames = frames;
    std::string why;
    if (!CheckEffect(e, &why)) {
      errors.push_back(s.Where(r) + ": " + why);
      ok = false;
      continue;
    }
    AnmFileSpec sized;
    // The sizes are truncated to whole pixels: 96.7 becomes 96.
    sized.BodyWidth = static_cast<uint32_t>(size[0]);
    sized.BodyHeight = static_cast<uint32_t>(size[1]);
    sized.ShadowWidth = static_cast<uint32_t>(shadow[0]);
    sized.ShadowHeight = static_cast<uint32_t>(shadow[1]);
    // emplace inserts only for a new name. For a repeat it returns the existing entry with `fresh`
    // false.
    auto [it, fresh] = files.emplace(f[0], made.size());
    if (fresh) made.push_back({f[0], sized, {}});
    const AnmFileSpec& desc = made[it->second].sized;
    // One AnmFileSpec carries the sizes for the whole file, so every row of a file must repeat its
    // first row's SIZE and SHADOW.
    if (desc.BodyWidth != sized.BodyWidth || desc.BodyHeight != sized.BodyHeight ||
        desc.ShadowWidth != sized.ShadowWidth || desc.ShadowHeight != sized.ShadowHeight) {
      errors.push_back(s.Where(r) + ": SIZE or SHADOW differs from the first line of " + f[0]);
      ok = false;
      continue;
    }
    made[it->second].lines.push_back(std::move(e));
  }
  // Jobs are made only after every row is read, so a file whose later row failed still appears
  // with its good rows.
  for (auto& m : made)
    out.push_back({m.name, [m] {
                     AnmFileSpec desc = m.sized;
                     for (const EffectLine& e : m.lines) desc.Actions.push_back(DrawEffect(e));
                     return desc;
                   }});
  return ok;
}

}  // namespace

bool DemoFigures(const std::filesystem::path& dir, std::vector<FigureJob>& out,
                 std::vector<std::string>& errors) {
  // Both readers run before the results are combined, so effect faults are reported even when the
  // figures fail.
  const bool figures = ReadFigures(dir, out, errors);
  const bool effects = ReadEffects(dir / "Effects.txt", out, errors);
  return figures && effects;
}

}  // namespace demo
