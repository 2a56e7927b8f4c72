// Builds the demo game root: everything in it is generated here, from the sources in this
// folder, with the engine's own writers. Writes only files whose content changed, so that a
// rebuild touches nothing when nothing changed.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "art/CursorSheet.h"
#include "art/TitleArt.h"
#include "audio/Wave.h"
#include "figures/Figures.h"
#include "gfx/ResourcePack.h"
#include "data/DataFiles.h"
#include "maps/Maps.h"
#include "media/Encoder.h"
#include "media/Movies.h"
#include "platform/GameFiles.h"
#include "platform/Big5.h"
#include "platform/ImageIO.h"
#include "script/Script.h"
#include "sound/Synth.h"

namespace fs = std::filesystem;

namespace {

bool WriteIfChanged(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  if (auto old = platform::ReadFileBytes(path); old && *old == bytes) return true;
  std::string error;
  if (!platform::WriteFileAtomic(path, bytes, &error)) {
    std::fprintf(stderr, "demo-builder: %s\n", error.c_str());
    return false;
  }
  return true;
}

std::vector<uint8_t> Text(const std::string& s) {
  return {s.begin(), s.end()};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: meridian-demo-builder OUTPUT_ROOT\n");
    return 2;
  }
  const fs::path root = argv[1];
  bool ok = true;
  // The three folders of a game root; Save\ is the player's and starts empty.
  for (const char* dir : {"Data", "Script", "Save"}) {
    std::error_code ec;
    fs::create_directories(root / dir, ec);
    if (ec) {
      std::fprintf(stderr, "demo-builder: cannot create %s: %s\n", (root / dir).c_str(),
                   ec.message().c_str());
      ok = false;
    }
  }
  // Panel art: loose files for modders to open, and the archive the engine reads first.
  const auto cursor = demo::DrawCursorSheet();
  const auto cursor_argb = cursor.Argb();
  const auto cursor_tga =
      platform::EncodeTga(cursor_argb.data(), cursor.Width(), cursor.Height(), false, true);
  ok = WriteIfChanged(root / "Data" / "Panel" / "Cursor.TGA", cursor_tga) && ok;
  for (const auto& picture : demo::DrawTitleArt())
    ok = WriteIfChanged(
             root / "Data" / "Panel" / picture.name,
             platform::EncodeTga(picture.argb.data(), picture.width, picture.height, true, true)) &&
         ok;
  std::string error;
  auto pack = BuildPack({{"Data\\Panel\\Cursor.TGA", cursor_tga}}, &error);
  if (!pack) {
    std::fprintf(stderr, "demo-builder: GameData.Dat: %s\n", error.c_str());
    ok = false;
  } else {
    ok = WriteIfChanged(root / "Data" / "GameData.Dat", *pack) && ok;
  }

  // Sound effects, synthesized.
  for (const auto& [name, pcm] : demo::MakeSoundEffects()) {
    fs::path path = root / "Data" / "Wave";
    std::string part;
    for (char c : name) {
      if (c == '\\') {
        path /= part;
        part.clear();
      } else {
        part += c;
      }
    }
    ok = WriteIfChanged(path / part, EncodeWave(pcm)) && ok;
  }

  // Music and movies, encoded with FFmpeg. Encoders are not byte-for-byte stable across
  // versions, so these are written to a temporary name and kept only when they differ.
  auto encoded = [&](const fs::path& target,
                     const std::function<bool(const std::string&, std::string*)>& encode) {
    const fs::path tmp = target.parent_path() / (target.filename().string() + ".new");
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    std::string why;
    if (!encode(tmp.string(), &why)) {
      std::fprintf(stderr, "demo-builder: %s: %s\n", target.c_str(), why.c_str());
      fs::remove(tmp, ec);
      return false;
    }
    auto bytes = platform::ReadFileBytes(tmp);
    fs::remove(tmp, ec);
    return bytes && WriteIfChanged(target, *bytes);
  };
  for (const auto& tune : demo::DemoTunes())
    ok = encoded(root / "Data" / "MP3" / tune.first,
                 [&](const std::string& path, std::string* why) {
                   return demo::EncodeMp3(path, tune.second, why);
                 }) &&
         ok;
  for (const auto& movie : demo::DemoMovies())
    ok = encoded(root / "Data" / movie.path,
                 [&](const std::string& path, std::string* why) {
                   return demo::EncodeMovie(movie, path, why);
                 }) &&
         ok;

  // Figures.
  for (const auto& figure : demo::DemoFigures()) {
    auto bytes = BuildAnm(figure.second, &error);
    if (!bytes) {
      std::fprintf(stderr, "demo-builder: %s.Anm: %s\n", figure.first.c_str(), error.c_str());
      ok = false;
      continue;
    }
    ok = WriteIfChanged(root / "Data" / "Anm" / (figure.first + ".Anm"), *bytes) && ok;
  }

  // Maps: floors, object pictures, the map, people and cell files.
  {
    std::vector<demo::BuiltFile> files;
    std::vector<std::string> errors;
    if (!demo::BuildDemoMaps(fs::path(DEMO_SOURCE_DIR) / "maps", files, errors)) ok = false;
    for (const auto& e : errors) std::fprintf(stderr, "demo-builder: %s\n", e.c_str());
    for (const auto& f : files) ok = WriteIfChanged(root / f.path, f.bytes) && ok;
  }

  // Tables and texts.
  {
    std::vector<demo::BuiltFile> files;
    std::vector<std::string> errors;
    if (!demo::BuildDemoData(fs::path(DEMO_SOURCE_DIR) / "data", files, errors)) ok = false;
    for (const auto& e : errors) std::fprintf(stderr, "demo-builder: %s\n", e.c_str());
    for (const auto& f : files) ok = WriteIfChanged(root / f.path, f.bytes) && ok;
  }

  // The story: UTF-8 sources with line feeds, stored as scrambled Big5 with CR LF.
  {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(DEMO_SOURCE_DIR) / "script", ec)) {
      if (e.path().extension() != ".SCP") continue;
      auto source = platform::ReadFileBytes(e.path());
      if (!source) {
        std::fprintf(stderr, "demo-builder: %s cannot be read\n", e.path().c_str());
        ok = false;
        continue;
      }
      std::string text;
      for (char c : std::string(source->begin(), source->end())) {
        if (c == '\n') text += '\r';
        text += c;
      }
      const std::string big5 = platform::Utf8ToBig5(text);
      std::vector<uint8_t> bytes(big5.begin(), big5.end());
      Scramble(bytes);
      ok = WriteIfChanged(root / "Script" / e.path().filename(), bytes) && ok;
    }
  }

  ok = WriteIfChanged(root / "README.txt",
                      Text("Meridian demo game root, generated by meridian-demo-builder.\n"
                           "Data/ holds the art, maps, tables and sounds; Script/ the story;\n"
                           "Save/ the player's saved games.\n")) &&
       ok;
  return ok ? 0 : 1;
}
