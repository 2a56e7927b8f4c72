/*
 * Builds a fresh folder, a GameFiles over it and a guard installing it as GameRoot, in member
 * order; Write adds files and invalidates GameFiles so reads see them.
 */
#include "support/TempGameRoot.h"

namespace fs = std::filesystem;

namespace test_support {

TempGameRoot::TempGameRoot(const std::string& kind)
    : dir_(kind),
      files_(std::make_unique<platform::GameFiles>(dir_.Path())),
      installed_(GameRoot, files_.get()) {}

bool TempGameRoot::Write(const std::string& rel, std::span<const uint8_t> bytes) {
  const fs::path path = dir_ / rel;
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  const bool ok = platform::WriteFileAtomic(path, bytes, nullptr);
  files_->Invalidate();
  return ok;
}

}  // namespace test_support
