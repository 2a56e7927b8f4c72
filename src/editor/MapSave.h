#pragma once
// The editor's save of a map's files as one step: every new file is written in full beside its
// target first; only then is each old file kept as "<name>.bak" and replaced in one rename. A
// failure before the renames leaves the old files exactly as they were.
//
// A .bak is there to give back what the modder had before: once it holds a file as it was
// before this run of the editor first wrote over it, a later save of the same run leaves it.
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/GameFiles.h"

namespace editor {

struct FileToSave {
  std::string Name;  // game-root name, e.g. "Data\Map\ABC.Map"
  std::vector<uint8_t> Bytes;
};

// The files (case-folded game-root names) whose .bak already holds what was there before this
// run first wrote over them.
using KeptOriginals = std::set<std::string>;

// False with a one-line reason naming the file. Without `kept`, every old file becomes the .bak.
bool SaveFiles(platform::GameFiles& root, const std::vector<FileToSave>& files, std::string* error,
               KeptOriginals* kept = nullptr);

}  // namespace editor
