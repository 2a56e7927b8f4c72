// anm info | export | build: animation files for modders, through PNG pictures and a small
// text manifest.
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "anim/AnmFile.h"
#include "platform/GameFiles.h"
#include "platform/ImageIO.h"
#include "tools/Commands.h"

namespace fs = std::filesystem;

namespace tools {
namespace {

// Printed to stdout for --help and to stderr when the arguments fit no command.
const char kHelp[] =
    "usage: meridian-tool anm info FILE.Anm\n"
    "       meridian-tool anm export FILE.Anm DIR\n"
    "       meridian-tool anm build MANIFEST OUT.Anm\n"
    "export writes every body and shadow frame as PNG and DIR/manifest.txt; build reads such a\n"
    "manifest back. Manifest lines:\n"
    "  size BODY_W BODY_H SHADOW_W SHADOW_H   the textures frames are decoded into\n"
    "  encoding rle16|image                   RLE16 A4R4G4B4 frames (default) or TGA files\n"
    "  action CODE NAME                       a new action (NAME at most 15 bytes)\n"
    "  body DIR | shadow DIR                  the frame list that the next lines fill\n"
    "  frame OFFSET_X OFFSET_Y FILE.png       a frame; the foot point is at (400, 350) of the\n"
    "                                         800 x 600 canvas the offsets are measured in\n"
    "Paths in a manifest are relative to its folder; '#' starts a comment.\n"
    "       meridian-tool anm sheet FILE.Anm ACTION OUT.png\n"
    "draws one action (by name) in all its directions, a row each, frames left to right, each\n"
    "frame over its shadow on a ground colour, as the game places them.\n";

// An action name as part of a file name: only letters, digits, '_' and '-' are kept, so a
// damaged name can neither leave the folder nor hide in it.
std::string FileNamePart(const std::string& name) {
  // Every other byte becomes '_', so an action named walk/../x gives walk____x, and an empty name
  // gives an empty part.
  std::string out;
  for (const char c : name)
    out += (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-') ? c : '_';
  return out;
}

// The pictures of a file, with a line on stderr for each damaged part; `clean` tells whether
// there was none.
std::optional<AnmFileSpec> Load(const std::string& path, bool* clean) {
  // Only an unreadable file is an error here. What ReadAnm returns is passed on even when it
  // reported problems, and clean may be null, as Sheet passes it.
  std::string error;
  auto bytes = platform::ReadFileBytes(path, &error);
  if (!bytes) {
    Fail(kBadInput, error);
    return std::nullopt;
  }
  std::vector<std::string> problems;
  auto desc = ReadAnm(*bytes, &problems);
  // Problems quote action names from the file: damaged ones are escaped, not printed raw.
  for (const auto& p : problems)
    std::fprintf(stderr, "meridian-tool: %s: %s\n", path.c_str(),
                 platform::PrintableName(p).c_str());
  if (clean) *clean = problems.empty();
  return desc;
}

// Prints one line for the file and one per action. If Load reported any problem it returns
// kBadInput, after printing whatever could be read.
int Info(const std::string& path) {
  bool clean = false;
  auto desc = Load(path, &clean);
  if (!desc) return kBadInput;
  std::printf("%zu actions, body texture %u x %u, shadow texture %u x %u, %s frames\n",
              desc->Actions.size(), desc->BodyWidth, desc->BodyHeight, desc->ShadowWidth,
              desc->ShadowHeight, desc->Rle16 ? "RLE16" : "image-file");
  for (const auto& a : desc->Actions) {
    std::printf("%5d %-15s %zu directions, frames", a.Code, platform::PrintableName(a.Name).c_str(),
                a.Dirs.size());
    for (const auto& d : a.Dirs) std::printf(" %zu", d.size());
    if (!a.Shadows.empty()) std::printf(", shadows in %zu", a.Shadows.size());
    // The largest size is taken over body frames only; shadows are not measured.
    int w = 0, h = 0;
    for (const auto& d : a.Dirs)
      for (const auto& f : d) w = std::max(w, f.Width), h = std::max(h, f.Height);
    std::printf(", largest %d x %d\n", w, h);
  }
  return clean ? kDone : kBadInput;
}

// Writes each frame as a PNG, plus a manifest that Build can read back. A failed PNG stops the
// export at once, and manifest.txt is written only after every picture has succeeded.
int Export(const std::string& path, const fs::path& dir) {
  bool clean = false;
  auto desc = Load(path, &clean);
  if (!desc) return kBadInput;
  std::string error;
  std::error_code ec;
  fs::create_directories(dir, ec);
  std::ostringstream m;
  m << "# exported from " << fs::path(path).filename().string() << "\n";
  m << "size " << desc->BodyWidth << " " << desc->BodyHeight << " " << desc->ShadowWidth << " "
    << desc->ShadowHeight << "\n";
  m << "encoding " << (desc->Rle16 ? "rle16" : "image") << "\n";
  for (size_t a = 0; a < desc->Actions.size(); ++a) {
    const auto& act = desc->Actions[a];
    m << "action " << act.Code << " " << act.Name << "\n";
    // Writes a body or shadow line for each direction even when it has no frames, so Build's
    // resize brings back the same number of directions.
    auto lists = [&](const std::vector<std::vector<AnmImage>>& dirs, const char* kind) -> bool {
      for (size_t d = 0; d < dirs.size(); ++d) {
        m << "  " << kind << " " << d << "\n";
        for (size_t f = 0; f < dirs[d].size(); ++f) {
          const auto& img = dirs[d][f];
          // File names carry the action index as well as its name, so two actions with the same
          // name still get distinct files. For example, action 3 named walk, body direction 2,
          // frame 5 becomes a03-walk-body-d02-f005.png.
          char name[96];
          std::snprintf(name, sizeof name, "a%02zu-%s-%s-d%02zu-f%03zu.png", a,
                        FileNamePart(act.Name).c_str(), kind, d, f);
          if (!platform::WritePng(dir / name, img.Argb.data(), img.Width, img.Height, img.Width,
                                  false, &error)) {
            Fail(kBadInput, error);
            return false;
          }
          m << "    frame " << img.OffsetX << " " << img.OffsetY << " " << name << "\n";
        }
      }
      return true;
    };
    // Shadows are written after bodies. If either list stops on a PNG error, the export ends
    // before any manifest is written.
    if (!lists(act.Dirs, "body") || !lists(act.Shadows, "shadow")) return kBadInput;
  }
  const std::string text = m.str();
  if (!platform::WriteFileAtomic(
          dir / "manifest.txt",
          std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), &error))
    return Fail(kBadInput, error);
  // Damage reported by Load still makes the exit code kBadInput, even when every file was written.
  return clean ? kDone : kBadInput;
}

// Reads the manifest line by line into an AnmFileSpec and hands it to BuildAnm. lists and dir hold
// where the next frame lines go, and any bad line stops the build with its manifest line number.
int Build(const fs::path& manifest, const std::string& out) {
  std::ifstream in(manifest);
  if (!in) return Fail(kBadInput, manifest.string() + ": cannot open");
  AnmFileSpec desc;
  std::vector<std::vector<AnmImage>>* lists = nullptr;
  size_t dir = 0;
  std::string line;
  int line_no = 0;
  auto fail = [&](const std::string& why) {
    return Fail(kBadInput, manifest.string() + ":" + std::to_string(line_no) + ": " + why);
  };
  while (std::getline(in, line)) {
    ++line_no;
    // Everything from '#' on is dropped, so a frame file name cannot contain '#'.
    if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::string kind;
    // Blank lines and comment-only lines are skipped.
    if (!(words >> kind)) continue;
    if (kind == "size") {
      if (!(words >> desc.BodyWidth >> desc.BodyHeight >> desc.ShadowWidth >> desc.ShadowHeight))
        return fail("size takes four numbers");
    } else if (kind == "encoding") {
      std::string e;
      words >> e;
      if (e != "rle16" && e != "image") return fail("encoding is rle16 or image");
      desc.Rle16 = e == "rle16";
    } else if (kind == "action") {
      AnmAction a;
      if (!(words >> a.Code >> a.Name)) return fail("action takes CODE NAME");
      desc.Actions.push_back(std::move(a));
      // A new action drops the current list, so its frames need their own body or shadow line
      // first.
      lists = nullptr;
    } else if (kind == "body" || kind == "shadow") {
      if (desc.Actions.empty()) return fail(kind + " before any action");
      if (!(words >> dir) || dir >= 16) return fail(kind + " takes a direction 0 to 15");
      lists = kind == "body" ? &desc.Actions.back().Dirs : &desc.Actions.back().Shadows;
      // Lists only grow. Direction 5 on an empty list makes six entries, with the first five left
      // empty. A direction named again keeps its frames and gets more appended.
      if (lists->size() <= dir) lists->resize(dir + 1);
    } else if (kind == "frame") {
      if (!lists) return fail("frame before any body or shadow line");
      AnmImage img;
      std::string file;
      if (!(words >> img.OffsetX >> img.OffsetY >> file)) return fail("frame takes X Y FILE");
      std::string error;
      // Frame files are looked up beside the manifest, not in the working folder.
      auto bytes = platform::ReadFileBytes(manifest.parent_path() / file, &error);
      if (!bytes) return fail(error);
      auto decoded = platform::DecodeImage(*bytes, &error);
      if (!decoded) return fail(file + ": " + error);
      img.Width = decoded->width;
      img.Height = decoded->height;
      img.Argb = std::move(decoded->argb);
      (*lists)[dir].push_back(std::move(img));
    } else {
      return fail("unknown line \"" + kind + "\"");
    }
  }
  std::string error;
  auto bytes = BuildAnm(desc, &error);
  if (!bytes) return Fail(kBadInput, manifest.string() + ": " + error);
  // The output is written atomically, and only after the whole manifest has been read and built.
  if (!platform::WriteFileAtomic(out, *bytes, &error)) return Fail(kBadInput, error);
  return kDone;
}

// Draws one action as a grid on the ground colour, one row per direction and one column per frame.
// The name match ignores case and takes the first action that matches.
int Sheet(const std::string& path, const std::string& action, const std::string& out) {
  auto desc = Load(path, nullptr);
  if (!desc) return kBadInput;
  std::string error;
  const AnmAction* act = nullptr;
  for (const auto& a : desc->Actions)
    if (platform::FoldCase(a.Name) == platform::FoldCase(action)) {
      act = &a;
      break;
    }
  if (!act) return Fail(kBadInput, path + ": no action \"" + action + "\"");
  // Cells of 120 × 150 with the foot point at (60, 125).
  size_t cols = 1;
  // At least one column, so an action whose directions all lack frames still has a width.
  for (const auto& d : act->Dirs) cols = std::max(cols, d.size());
  const int cw = 120, ch = 150, w = static_cast<int>(cols) * cw,
            h = static_cast<int>(act->Dirs.size()) * ch;
  std::vector<uint32_t> px(static_cast<size_t>(w) * h, 0xFF5A6B3Cu);
  // Alpha-blends a source pixel over the sheet. At alpha 128, a channel of 255 over 0 becomes 255
  // * 128 / 255 = 128. Points outside the sheet are dropped, but a large frame can still reach
  // into neighbouring cells.
  auto blend = [&](int x, int y, uint32_t c) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    const uint32_t a = c >> 24;
    if (!a) return;
    uint32_t& d = px[static_cast<size_t>(y) * w + x];
    auto ch8 = [&](int s) {
      return ((((c >> s) & 255) * a + ((d >> s) & 255) * (255 - a)) / 255) << s;
    };
    // The sheet pixel stays opaque whatever the source alpha.
    d = 0xFF000000u | ch8(16) | ch8(8) | ch8(0);
  };
  // Frame offsets are measured on the 800 x 600 canvas with the foot at (400, 350), so subtracting
  // that point puts the frame's foot on the cell's foot point.
  auto put = [&](const AnmImage& img, int cx, int cy) {
    for (int y = 0; y < img.Height; ++y)
      for (int x = 0; x < img.Width; ++x)
        blend(cx - 400 + img.OffsetX + x, cy - 350 + img.OffsetY + y,
              img.Argb[static_cast<size_t>(y) * img.Width + x]);
  };
  for (size_t d = 0; d < act->Dirs.size(); ++d)
    for (size_t f = 0; f < act->Dirs[d].size(); ++f) {
      // For example, frame 2 of direction 1 has its foot at (2*120+60, 150+125) = (300, 275).
      const int cx = static_cast<int>(f) * cw + cw / 2, cy = static_cast<int>(d) * ch + 125;
      // A shadow is drawn first, under the body, and only when the shadow lists have the same
      // direction and frame.
      if (d < act->Shadows.size() && f < act->Shadows[d].size()) put(act->Shadows[d][f], cx, cy);
      put(act->Dirs[d][f], cx, cy);
    }
  if (!platform::WritePng(out, px.data(), w, h, w, true, &error)) return Fail(kBadInput, error);
  return kDone;
}

}  // namespace

// Picks the subcommand by its name and exact argument count. No arguments prints the help to
// stderr and returns kBadUsage; --help prints it to stdout and returns kDone; anything else prints
// it to stderr and returns kBadUsage.
int AnmCommand(const std::vector<std::string>& args) {
  if (args.empty() || args[0] == "--help") {
    std::fputs(kHelp, args.empty() ? stderr : stdout);
    return args.empty() ? kBadUsage : kDone;
  }
  if (args[0] == "info" && args.size() == 2) return Info(args[1]);
  if (args[0] == "export" && args.size() == 3) return Export(args[1], args[2]);
  if (args[0] == "build" && args.size() == 3) return Build(args[1], args[2]);
  if (args[0] == "sheet" && args.size() == 4) return Sheet(args[1], args[2], args[3]);
  std::fputs(kHelp, stderr);
  return kBadUsage;
}

}  // namespace tools
