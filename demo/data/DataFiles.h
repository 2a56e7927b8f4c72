#pragma once
// The demo's numbers and texts: readable tables in demo/data/*.txt (a table a file, a header
// row of field names, tab-separated, texts in UTF-8) written as the game's binary tables and
// message files with Big5 texts.
#include <filesystem>
#include <string>
#include <vector>

#include "steps/Step.h"

namespace demo {
bool BuildDemoData(const std::filesystem::path& dir, std::vector<BuiltFile>& out,
                   std::vector<std::string>& errors);
}  // namespace demo
