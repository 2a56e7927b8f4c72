#pragma once
// The editor's save of a map's files as one step: every new file is written in full beside its
// target first; only then is each old file kept as "<name>.bak" and replaced in one rename. A
// failure before the renames leaves the old files exactly as they were.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/GameFiles.h"

namespace editor {

struct FileToSave {
  std::string Name;  // game-root name, e.g. "Data\Map\ABC.Map"
  std::vector<uint8_t> Bytes;
};

// False with a one-line reason naming the file.
bool SaveFiles(platform::GameFiles& root, const std::vector<FileToSave>& files, std::string* error);

}  // namespace editor
