// Panel art: loose files for modders to open, and the archive the engine reads first.
// A new picture is one more entry in `art`: its name in the game and its TGA bytes.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "art/CursorSheet.h"
#include "art/DeathArt.h"
#include "art/ItemArt.h"
#include "art/PanelArt.h"
#include "art/SkillArt.h"
#include "art/TalkArt.h"
#include "art/TitleArt.h"
#include "gfx/ResourcePack.h"
#include "platform/ImageIO.h"
#include "steps/Step.h"

namespace {

// The item table's type codes in table order: the ground sheet is laid out by table position.
std::vector<int> ItemTypes(const std::filesystem::path& table, demo::StepOutput& out) {
  std::vector<int> types;
  std::ifstream in(table);
  if (!in) out.Fail(table.string() + ": cannot be read");
  std::string line;
  bool header = true;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (header) {
      header = false;
      continue;
    }
    types.push_back(std::atoi(line.c_str()));
  }
  return types;
}

std::vector<uint8_t> Tga(const demo::Canvas& c) {
  const auto argb = c.Argb();
  return platform::EncodeTga(argb.data(), c.Width(), c.Height(), false, true);
}

}  // namespace

int main(int argc, char** argv) {
  return demo::RunStep(argc, argv, "art", [](demo::StepOutput& out) {
    const std::vector<std::pair<std::string, std::vector<uint8_t>>> art = {
        {"Data\\Panel\\Cursor.TGA", Tga(demo::DrawCursorSheet())},
        {"Data\\Panel\\Talk.tga", Tga(demo::DrawTalkSheet())},
    };
    for (const auto& [name, bytes] : art) out.Write(name, bytes);
    // The title's pictures are large: loose files only, 16-bit as the engine loads them.
    for (const auto& picture : demo::DrawTitleArt())
      out.Write(
          "Data\\Panel\\" + picture.name,
          platform::EncodeTga(picture.argb.data(), picture.width, picture.height, true, true));
    // The panels' pictures: loose files, the 16-bit ones as the panels load them.
    std::vector<demo::PanelPicture> panels = demo::DrawPanelArt();
    for (auto& picture : demo::DrawItemArt(ItemTypes(out.Source() / "data" / "Item.txt", out)))
      panels.push_back(std::move(picture));
    for (const auto& picture : panels)
      out.Write("Data\\Panel\\" + picture.name,
                platform::EncodeTga(picture.argb.data(), picture.width, picture.height,
                                    picture.sixteen_bit, true));
    // The death screen's veil and choices, drawn with their alpha as the engine loads them.
    for (const auto& picture : demo::DrawDeathArt())
      out.Write(
          "Data\\Panel\\" + picture.name,
          platform::EncodeTga(picture.argb.data(), picture.width, picture.height, false, true));
    // A language pack carries its own copy of each picture that holds words, painted from the
    // same source with its words.
    for (const demo::PictureWords& words : demo::kPictureWords) {
      if (words.language.empty()) continue;
      const std::string folder = "Lang\\" + std::string(words.language) + "\\Data\\Panel\\";
      for (const auto& picture : demo::DrawTitleArt(words))
        if (picture.name == "main-01.tga")
          out.Write(folder + picture.name, platform::EncodeTga(picture.argb.data(), picture.width,
                                                               picture.height, true, true));
      for (const auto& picture : demo::DrawDeathArt(words))
        if (picture.name == "DeadMenu.tga")
          out.Write(folder + picture.name, platform::EncodeTga(picture.argb.data(), picture.width,
                                                               picture.height, false, true));
    }
    // The skill panel's sheets and the skill icons, 16-bit with one bit of alpha.
    for (const auto& picture : demo::DrawSkillArt())
      out.Write("Data\\Panel\\" + picture.name,
                platform::EncodeTga(picture.argb.data(), picture.width, picture.height,
                                    picture.sixteen_bit, true));
    std::string error;
    if (auto pack = BuildPack(art, &error))
      out.Write("Data/GameData.Dat", *pack);
    else
      out.Fail("GameData.Dat: " + error);
  });
}
