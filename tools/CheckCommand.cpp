// check FILE...: every file read whole by the reader the game uses for its kind, picked by the
// file's extension, with one line saying what was read, or one line saying what is wrong.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>

#include "anim/AnmData.h"
#include "anim/AnmFile.h"
#include "audio/Wave.h"
#include "data/GameSession.h"
#include "data/Messages.h"
#include "data/SaveGame.h"
#include "data/Tables.h"
#include "gfx/ResourcePack.h"
#include "gfx/Rle16.h"
#include "map/MapFile.h"
#include "platform/Endian.h"
#include "platform/GameFiles.h"
#include "platform/ImageIO.h"
#include "platform/Media.h"
#include "script/Script.h"
#include "tools/Commands.h"

namespace fs = std::filesystem;

namespace tools {
namespace {

// The text --help prints to stdout; with no file named, the same text goes to stderr.
const char kHelp[] =
    "usage: meridian-tool check FILE... [--root DIR]\n"
    "Reads each file whole with the game's reader for its kind, chosen by its extension:\n"
    "maps (.Map, .Mif, .NPC, .MT16), object pictures (.T16), figures and effects (.Anm),\n"
    "images (.tga, .png, .bmp, .jpg), sounds (.wav), music and movies (.Mp3, .avi, .mpg),\n"
    "scripts (.SCP, linted as 'scp lint' does), message pairs (.idx with its .dat), tables and\n"
    "saved records (.dat), the archive (GameData.Dat), save games (.SAV), things left on the\n"
    "ground (.ITM) and notes (.txt).\n"
    "Prints one line a file: FILE: what it holds. Exit 1 when any file cannot be read whole;\n"
    "its line on stderr says why.\n";

using Bytes = std::vector<uint8_t>;
// The game root of --root, for what a script names outside its own folder.
std::optional<fs::path> GivenRoot;
// A reader of one kind: what the bytes hold, or nullopt with the reason in `error`.
using Reader = std::function<std::optional<std::string>(const fs::path& file, const Bytes& bytes,
                                                        std::string* error)>;

// Fails on whatever ParseMapFile reports, then on the first object whose texture index is outside
// the texture list. On success it names the map and its floor and counts textures, objects and
// effects.
std::optional<std::string> ReadMap(const fs::path&, const Bytes& b, std::string* error) {
  auto map = ParseMapFile(b, error);
  if (!map) return std::nullopt;
  // The format lets an object name any texture; the game draws nothing for one past the list.
  for (size_t i = 0; i < map->Objects.size(); ++i) {
    const int32_t index = map->Objects[i].TexIndex;
    // Negative and too-large indices are both caught: with 4 textures, indices 0 to 3 pass, while
    // -1 or 4 fail.
    if (index < 0 || static_cast<size_t>(index) >= map->Textures.size()) {
      *error = "object " + std::to_string(i) + " (id " + std::to_string(map->Objects[i].Id) +
               ") names texture " + std::to_string(index) + " of a list of " +
               std::to_string(map->Textures.size()) + ": it would never be drawn";
      return std::nullopt;
    }
  }
  return "map " + FieldText(map->Header.MapName) + " on floor " + FieldText(map->Header.FloorName) +
         ", " + std::to_string(map->Textures.size()) + " textures, " +
         std::to_string(map->Objects.size()) + " objects, " + std::to_string(map->Effects.size()) +
         " effects";
}

std::optional<std::string> ReadNpc(const fs::path&, const Bytes& b, std::string* error) {
  auto people = ParseNpcFile(b, error);
  if (!people) return std::nullopt;
  return std::to_string(people->size()) + " people of a map";
}

// Parses the tile directory and then decodes every tile's RLE16 stream, so a damaged tile fails
// the file even when the directory itself is sound.
std::optional<std::string> ReadFloor(const fs::path&, const Bytes& b, std::string* error) {
  auto dir = ParseM16Directory(b, b.size(), error);
  if (!dir) return std::nullopt;
  const M16Header& h = dir->Header;
  std::vector<uint8_t> pixels;
  for (uint32_t i = 0; i < h.TileCount; ++i) {
    const M16Tile& t = dir->Tiles[i];
    // Two bytes a pixel: a 32 x 32 tile needs 2048 bytes. The buffer is resized for each tile
    // because tiles may differ in size, and the pitch passed below is the same Width * 2.
    pixels.resize(static_cast<size_t>(t.Width) * t.Height * 2);
    std::string why;
    // Each tile's data is the Size bytes starting at Offset in the whole file, as the directory
    // records them.
    if (!DecodeRLE16(std::span(b).subspan(t.Offset, t.Size), pixels.data(),
                     static_cast<int>(t.Width), static_cast<int>(t.Height),
                     static_cast<int>(t.Width) * 2, &why)) {
      *error = "tile " + std::to_string(i) + ": " + why;
      return std::nullopt;
    }
  }
  return "floor of " + std::to_string(h.MapWidth) + " x " + std::to_string(h.MapHeight) +
         " pixels in " + std::to_string(h.TileCount) + " tiles";
}

// A grid holds one value a cell of its map's floor: the floor is named by the map beside it.
std::optional<std::string> ReadGrid(const fs::path& file, const Bytes& b, std::string* error) {
  // A bare file name has an empty parent; "." makes the lookups of the map and floor beside it
  // work in the current folder.
  const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  platform::GameFiles beside(folder);
  const std::string stem = file.stem().string();
  auto map_bytes = beside.ReadAll(stem + ".Map");
  // A parse error of the map lands in error but is replaced below by a message naming the map that
  // was looked for.
  auto map = map_bytes ? ParseMapFile(*map_bytes, error) : std::nullopt;
  if (!map) {
    *error = "no readable " + stem + ".Map beside it names the floor the grid covers";
    return std::nullopt;
  }
  // The floor file is the map's floor name with ".MT16" added, looked up in the grid's own folder.
  const std::string floor_name = FieldText(map->Header.FloorName) + ".MT16";
  auto floor_bytes = beside.ReadAll(floor_name);
  auto floor =
      floor_bytes ? ParseM16Directory(*floor_bytes, floor_bytes->size(), error) : std::nullopt;
  if (!floor) {
    *error = "its floor " + floor_name + " cannot be read";
    return std::nullopt;
  }
  // One cell per 32 x 32 pixels, rounded down. A floor of 640 x 480 has 20 * 15 = 300 cells, so
  // the message below asks for 1200 bytes; a 650-pixel width still gives 20 columns.
  const size_t cells =
      static_cast<size_t>(floor->Header.MapWidth / 32) * (floor->Header.MapHeight / 32);
  if (!ParseMif(b, cells)) {
    *error = "holds " + std::to_string(b.size()) + " bytes, not the " + std::to_string(cells * 4) +
             " of the " + std::to_string(cells) + " cells of its floor; the game ignores it";
    return std::nullopt;
  }
  return "grid of " + std::to_string(cells) + " cells";
}

// Parses the T16 header and then decodes all its rows into a buffer of two bytes a pixel, so
// damage anywhere in the rows fails the file.
std::optional<std::string> ReadT16(const fs::path&, const Bytes& b, std::string* error) {
  auto img = ParseT16(b, error);
  if (!img) return std::nullopt;
  std::vector<uint8_t> pixels(static_cast<size_t>(img->width) * img->height * 2);
  if (!DecodeRLE16(img->rows, pixels.data(), static_cast<int>(img->width),
                   static_cast<int>(img->height), static_cast<int>(img->width) * 2, error))
    return std::nullopt;
  return "picture of " + std::to_string(img->width) + " x " + std::to_string(img->height) +
         " in format " + std::to_string(img->format);
}

// Two verdicts in turn: AnmBlocksProblem on the raw header and records (skipped when the file is
// shorter than a header), then a full ReadAnm. The first problem either one finds fails the file.
std::optional<std::string> ReadFigure(const fs::path&, const Bytes& b, std::string* error) {
  // The game's verdict on where the blocks lie first, in the words the game uses.
  if (b.size() >= kAnmHeaderSize) {
    const AnmHeader h = ParseAnmHeader(b.data());
    // fit is the number of whole records that follow the header. The loop stops at it even when
    // RecCount is larger, so a header that claims too many records never reads beyond the file.
    const uint64_t fit = (b.size() - kAnmHeaderSize) / kAnmRecSize;
    std::vector<AnmRec> recs;
    for (uint64_t i = 0; i < h.RecCount && i < fit; ++i)
      recs.push_back(ParseAnmRec(b.data() + kAnmHeaderSize + i * kAnmRecSize));
    const std::string problem =
        AnmBlocksProblem(recs, b.size(), [&](uint64_t at) -> std::optional<uint32_t> {
          if (at + 4 > b.size()) return std::nullopt;
          return platform::LoadU32(b.data() + at);
        });
    if (!problem.empty()) {
      *error = "damaged: " + problem;
      return std::nullopt;
    }
  }
  std::vector<std::string> problems;
  // Only the first of ReadAnm's problems is reported, made printable.
  auto anm = ReadAnm(b, &problems);
  if (!problems.empty()) {
    *error = platform::PrintableName(problems.front());
    return std::nullopt;
  }
  // A file that parses but holds no action is still rejected.
  if (!anm || anm->Actions.empty()) {
    *error = "holds no action";
    return std::nullopt;
  }
  size_t frames = 0;
  // Frames are summed over every direction of every action: 2 actions of 8 directions with 6
  // frames each give 96.
  for (const auto& a : anm->Actions)
    for (const auto& d : a.Dirs) frames += d.size();
  return "figure of " + std::to_string(anm->Actions.size()) + " actions, " +
         std::to_string(frames) + " frames";
}

std::optional<std::string> ReadImage(const fs::path&, const Bytes& b, std::string* error) {
  auto img = platform::DecodeImage(b, error);
  if (!img) return std::nullopt;
  return "image of " + std::to_string(img->width) + " x " + std::to_string(img->height);
}

std::optional<std::string> ReadSound(const fs::path&, const Bytes& b, std::string* error) {
  auto info = ReadWaveInfo(b, error);
  // The header information must read and the whole wave must decode. The length is frames over
  // rate: 44100 frames at 22050 a second print as 2.00 s.
  if (!info || !DecodeWave(b, error)) return std::nullopt;
  char text[64];
  std::snprintf(text, sizeof text, "sound of %.2f s",
                static_cast<double>(info->frames) / info->rate);
  return text;
}

// Music and movies: decoded to the end, the pictures at a small size, so a file cut short or
// damaged half-way shows.
std::optional<std::string> ReadMedia(const fs::path& file, const Bytes&, std::string* error) {
  // MediaFile opens the path itself; the bytes the caller already read are not used here.
  auto media = platform::MediaFile::Open(file.string(), error);
  if (!media) return std::nullopt;
  if (!media->HasVideo()) {
    platform::Pcm pcm;
    if (!media->DecodeAllAudio(pcm, error)) return std::nullopt;
    if (std::string why = media->Damage(); !why.empty()) {
      *error = why;
      return std::nullopt;
    }
    char text[64];
    // The sample count is divided by 2 and then by the device rate, so 4 * kDeviceRate samples
    // print as 2.0 s.
    std::snprintf(text, sizeof text, "music of %.1f s",
                  static_cast<double>(pcm.size()) / 2 / platform::Mixer::kDeviceRate);
    return text;
  }
  std::vector<uint32_t> argb;
  double seconds = 0, last = 0;
  int frames = 0;
  while (media->NextFrame(16, 12, argb, &seconds, nullptr)) ++frames, last = seconds;
  if (frames == 0) {
    *error = "holds no picture that decodes";
    return std::nullopt;
  }
  // Damage is asked only after every frame has been read, so a problem found anywhere in the
  // stream counts.
  if (std::string why = media->Damage(); !why.empty()) {
    *error = why;
    return std::nullopt;
  }
  char text[96];
  std::snprintf(text, sizeof text, "movie of %d x %d, %d frames, %.1f s%s", media->Width(),
                media->Height(), frames, last, media->HasAudio() ? " with sound" : "");
  return text;
}

// The scripts' own check: a script that lint finds fault with is not read as its writer meant.
std::optional<std::string> ReadScript(const fs::path& file, const Bytes& b, std::string* error) {
  // The script is taken to sit one folder below the game root. For Root/Scripts/A.SCP the
  // candidate root is Root, used only without --root and only when it holds a Data folder.
  fs::path folder = file.parent_path().parent_path();
  if (folder.empty()) folder = ".";
  std::optional<fs::path> root = GivenRoot;
  std::error_code ec;
  // The error_code overload keeps a folder that cannot be examined from throwing.
  if (!root && fs::is_directory(folder / "Data", ec)) root = folder;
  // Scramble runs on a copy. The problem check and the line count below both see its result, not
  // the bytes as read.
  Bytes text = b;
  Scramble(text);
  // The game's verdict first: lint finds nothing wrong in a script with no lines at all.
  if (std::string problem = ScriptTextProblem(text); !problem.empty()) {
    *error = problem;
    return std::nullopt;
  }
  // LintScripts opens the file again by its name and prints its own lines; only its verdict is
  // used here.
  if (LintScripts({file.string()}, GameRootFolder(root)) != kDone) {
    *error = "lint finds the problems above";
    return std::nullopt;
  }
  size_t lines = 0;
  for (uint8_t c : text) lines += c == '\n';
  return "script of " + std::to_string(lines) + " lines";
}

std::optional<std::string> ReadMessages(const fs::path& file, const Bytes& idx,
                                        std::string* error) {
  // The texts are the .dat of the same stem, in the index's own folder.
  fs::path dat = file;
  dat.replace_extension(".dat");
  auto texts = platform::GameFiles(file.parent_path().empty() ? "." : file.parent_path())
                   .ReadAll(dat.filename().string(), error);
  if (!texts) {
    *error = "its texts " + dat.filename().string() + " cannot be read";
    return std::nullopt;
  }
  // The game's verdict on the pair.
  if (std::string problem = MessageIndexProblem(idx, texts->size(), dat.filename().string());
      !problem.empty()) {
    *error = problem;
    return std::nullopt;
  }
  // The index is parsed only to count its messages, once the pair has passed.
  const auto index = ParseMessageIndex(idx);
  return "index of " + std::to_string(index.size()) + " messages, texts in " +
         dat.filename().string();
}

std::optional<std::string> ReadPack(const fs::path&, const Bytes& b, std::string* error) {
  std::vector<std::string> problems;
  auto entries = ParsePackDirectory(b, b.size(), &problems);
  // Any problem ParsePackDirectory reports fails the archive. When it returns nothing and reports
  // no problem, the message is a generic one.
  if (!problems.empty() || !entries) {
    *error = problems.empty() ? "no archive directory" : platform::PrintableName(problems[0]);
    return std::nullopt;
  }
  return "archive of " + std::to_string(entries->size()) + " files";
}

std::optional<std::string> ReadSave(const fs::path&, const Bytes& b, std::string* error) {
  // The size is checked first, so a short or long file never reaches ParseSave.
  if (b.size() != kSaveSize) {
    *error = "holds " + std::to_string(b.size()) + " bytes, not the " + std::to_string(kSaveSize) +
             " of a save game";
    return std::nullopt;
  }
  // Read as the game reads it, with the game's verdict on the numbers it holds.
  GameSession game;
  if (!game.ParseSave(b, Data, error)) return std::nullopt;
  if (std::string problem = FieldsProblem(SavedValueChecks(game)); !problem.empty()) {
    *error = problem;
    return std::nullopt;
  }
  return "save game";
}

std::optional<std::string> ReadGroundItems(const fs::path&, const Bytes& b, std::string* error) {
  // Cleared first because success is judged by error staying empty, and the caller's string may
  // still hold an earlier message.
  error->clear();
  const auto items = ParseGroundItems(b, error);
  if (!error->empty()) return std::nullopt;
  return std::to_string(items.size()) + " things left on the ground of a map";
}

// Notes are never rejected. Lines are counted as newline bytes, so a last line without one is not
// counted.
std::optional<std::string> ReadText(const fs::path&, const Bytes& b, std::string*) {
  size_t lines = 0;
  for (uint8_t c : b) lines += c == '\n';
  return "text of " + std::to_string(lines) + " lines";
}

// The reader of a file, by its extension (the game's names differ in case: ".WAV", ".wav").
std::optional<Reader> ReaderFor(const fs::path& file) {
  // Both the extension and the whole name are case-folded, so ".Map", ".MAP" and ".map" all match.
  const std::string ext = platform::FoldCase(file.extension().string());
  const std::string name = platform::FoldCase(file.filename().string());
  if (ext == ".map") return ReadMap;
  if (ext == ".npc") return ReadNpc;
  if (ext == ".mt16") return ReadFloor;
  if (ext == ".mif") return ReadGrid;
  if (ext == ".t16") return ReadT16;
  if (ext == ".anm") return ReadFigure;
  if (ext == ".tga" || ext == ".png" || ext == ".bmp" || ext == ".jpg") return ReadImage;
  if (ext == ".wav") return ReadSound;
  if (ext == ".mp3" || ext == ".avi" || ext == ".mpg" || ext == ".mpeg") return ReadMedia;
  if (ext == ".scp") return ReadScript;
  if (ext == ".idx") return ReadMessages;
  if (ext == ".sav") return ReadSave;
  if (ext == ".itm") return ReadGroundItems;
  if (ext == ".txt") return ReadText;
  // Tested before the general ".dat" case, so the archive is not taken for a table.
  if (name == "gamedata.dat") return ReadPack;
  if (ext == ".dat") {
    // The texts of a message pair are read with its index.
    fs::path idx = file;
    idx.replace_extension(".idx");
    // A .dat with an .idx of the same stem beside it is read as a message text file. Any other
    // .dat is a table, described by its name.
    if (platform::GameFiles(file.parent_path().empty() ? "." : file.parent_path())
            .Exists(idx.filename().string()))
      return Reader([](const fs::path& f, const Bytes&, std::string* error) {
        fs::path i = f;
        i.replace_extension(".idx");
        auto index = platform::GameFiles(f.parent_path().empty() ? "." : f.parent_path())
                         .ReadAll(i.filename().string(), error);
        if (!index) return std::optional<std::string>();
        auto r = ReadMessages(f, *index, error);
        // On success the index's description is replaced with one counted from the index size: a
        // 400-byte index reports 50 messages.
        if (r)
          r = "texts of " + std::to_string(index->size() / 8) + " messages, indexed by " +
              i.filename().string();
        return r;
      });
    return Reader([](const fs::path& f, const Bytes& b, std::string* error) {
      // DescribeTable picks the expected layout from the file name alone.
      return DescribeTable(f.filename().string(), b, error);
    });
  }
  return std::nullopt;
}

}  // namespace

int CheckCommand(const std::vector<std::string>& all) {
  std::vector<std::string> args;
  // --root is taken out of the arguments and kept in GivenRoot, which ReadScript reads.
  if (!TakeRootOption(all, args, GivenRoot)) return kBadUsage;
  // The help is printed only when --help is the first remaining argument. With no file named it
  // goes to stderr and counts as bad usage.
  if (args.empty() || args[0] == "--help") {
    std::fputs(kHelp, args.empty() ? stderr : stdout);
    return args.empty() ? kBadUsage : kDone;
  }
  int bad = 0;
  // Each file is handled on its own. A failure prints its line and the loop goes on, so one run
  // reports every bad file.
  for (const std::string& name : args) {
    const fs::path file = name;
    auto reader = ReaderFor(file);
    if (!reader) {
      Fail(kBadInput, name + ": no reader knows files named like this");
      ++bad;
      continue;
    }
    // The same error string serves both the file read and the reader; a reader writes it when it
    // fails.
    std::string error;
    auto bytes = platform::ReadFileBytes(file, &error);
    if (!bytes) {
      Fail(kBadInput, error);
      ++bad;
      continue;
    }
    auto what = (*reader)(file, *bytes, &error);
    if (!what) {
      Fail(kBadInput, name + ": " + error);
      ++bad;
      continue;
    }
    std::printf("%s: %s\n", name.c_str(), what->c_str());
  }
  // Exit 1 when at least one file failed, 0 when every file was read.
  return bad ? kBadInput : kDone;
}

}  // namespace tools
