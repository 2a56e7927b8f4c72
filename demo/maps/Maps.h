#pragma once
// The demo's maps, built from readable sources (demo/maps/*.map): the ground painted per cell
// type, objects placed by name, people, doors and events. Each source becomes the .Map, .NPC,
// .Mif and .MT16 files of one map; the object pictures become .T16 files.
#include <filesystem>
#include <string>
#include <vector>

#include "maps/Props.h"
#include "steps/Step.h"

namespace demo {

// Builds every map source of `dir` with the objects `props`, the blank editor floor and the
// object pictures. False with "file:line: reason" messages in `errors` when a source is wrong.
bool BuildDemoMaps(const std::filesystem::path& dir, const std::vector<PropArt>& props,
                   std::vector<BuiltFile>& out, std::vector<std::string>& errors);

}  // namespace demo
