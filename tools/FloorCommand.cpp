// floor make | tiles: a map floor (.MT16) from a text grid of ground tile names, painted as the
// editor paints, or from a picture taken as it is.
#include <cstdio>
#include <filesystem>
#include <string>

#include "editor/Ground.h"
#include "platform/D3DTypes.h"
#include "platform/GameFiles.h"
#include "platform/ImageIO.h"
#include "tools/Commands.h"

namespace fs = std::filesystem;

namespace tools {
namespace {

const char kHelp[] =
    "usage: meridian-tool floor make IN.txt|IN.png OUT.MT16\n"
    "       meridian-tool floor tiles\n"
    "make writes a map floor. From a text grid: a line a row of cells, each cell a ground tile\n"
    "name (see 'floor tiles'), separated by spaces; '//' starts a comment. Sides are 8 to 256\n"
    "cells and a multiple of 4 (a floor tile is 4 x 4 cells). The grid is kept beside the\n"
    "floor as OUT.Ground, so the editor can paint it further. From a PNG (by extension): the\n"
    "picture is the floor, its sides a multiple of 128 pixels.\n"
    "tiles lists the ground tile names.\n";

// Reads the whole grid file and parses it into a ground grid, then paints it into 16-bit pixels.
// It writes two files: the floor, sized Cols × kCell by Rows × kCell pixels, and the grid's text
// from ground::ToText beside it. Every failure, from reading, parsing or writing, is reported
// through Fail and returns kBadInput.
int FromText(const fs::path& in, const fs::path& out) {
  std::string error;
  auto bytes = platform::ReadFileBytes(in, &error);
  if (!bytes) return Fail(kBadInput, error);
  auto grid = ground::ParseText(std::string(bytes->begin(), bytes->end()), &error);
  if (!grid) return Fail(kBadInput, in.string() + ": " + error);
  std::vector<uint16_t> px;
  // px is handed to PaintAll empty. FloorFile then reads it at the grid's pixel size, so the
  // painted size and the stated size must agree.
  ground::PaintAll(*grid, px);
  const std::string text = ground::ToText(*grid);
  fs::path beside = out;
  // replace_extension swaps only the last extension: "maps/x.MT16" becomes "maps/x.Ground", and
  // "maps/x" with no extension becomes "maps/x.Ground" too.
  beside.replace_extension(".Ground");
  // The || stops at the first failed write. If the floor write fails, no .Ground is written. If
  // the floor is written but the .Ground write fails, the floor stays on disk and the command
  // still returns kBadInput.
  if (!platform::WriteFileAtomic(
          out, ground::FloorFile(px, grid->Cols * ground::kCell, grid->Rows * ground::kCell),
          &error) ||
      !platform::WriteFileAtomic(beside, std::vector<uint8_t>(text.begin(), text.end()), &error))
    return Fail(kBadInput, error);
  std::printf("%s: %d x %d cells, %d x %d pixels\n", out.string().c_str(), grid->Cols, grid->Rows,
              grid->Cols * ground::kCell, grid->Rows * ground::kCell);
  return kDone;
}

int FromPicture(const fs::path& in, const fs::path& out) {
  std::string error;
  auto bytes = platform::ReadFileBytes(in, &error);
  if (!bytes) return Fail(kBadInput, error);
  auto image = platform::DecodeImage(*bytes, &error);
  if (!image) return Fail(kBadInput, in.string() + ": " + error);
  // A picture whose width or height is not a multiple of ground::kTile is refused before any pixel
  // is converted, and the message gives its actual size.
  if (image->width % ground::kTile || image->height % ground::kTile)
    return Fail(kBadInput, in.string() + ": is " + std::to_string(image->width) + " x " +
                               std::to_string(image->height) +
                               " pixels; a floor's sides are multiples of 128");
  // Each decoded ARGB value becomes one R5G6B5 pixel in the same order, so px has exactly as many
  // entries as the image has pixels.
  std::vector<uint16_t> px(image->argb.size());
  for (size_t i = 0; i < px.size(); ++i)
    px[i] = platform::PackPixel16(platform::D3DFMT_R5G6B5, image->argb[i]);
  if (!platform::WriteFileAtomic(out, ground::FloorFile(px, image->width, image->height), &error))
    return Fail(kBadInput, error);
  std::printf("%s: %d x %d pixels\n", out.string().c_str(), image->width, image->height);
  return kDone;
}

}  // namespace

// Dispatches on exact argument counts. Anything that fits neither form, including extra arguments,
// prints the help on stderr and returns kBadUsage.
int FloorCommand(const std::vector<std::string>& args) {
  if (args.size() == 1 && args[0] == "--help") {
    std::fputs(kHelp, stdout);
    return kDone;
  }
  if (args.size() == 1 && args[0] == "tiles") {
    for (const ground::Kind& k : ground::Palette()) std::printf("%s\n", k.Name);
    return kDone;
  }
  if (args.size() == 3 && args[0] == "make") {
    // The extension is lowercased so "IN.PNG" is also read as a picture. Any other extension, or
    // none, goes to the text parser.
    std::string ext = fs::path(args[1]).extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".png" ? FromPicture(args[1], args[2]) : FromText(args[1], args[2]);
  }
  std::fputs(kHelp, stderr);
  return kBadUsage;
}

}  // namespace tools
