#pragma once
// A game root of the test's own: a fresh folder of the test's (see TempDir), installed as
// GameRoot while the object lives and removed with everything in it after.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "platform/GameFiles.h"
#include "support/ScopedGlobal.h"
#include "support/TempDir.h"

namespace test_support {

class TempGameRoot {
 public:
  // `kind` names the folder: meridian-<kind>-<test>-<process>.
  explicit TempGameRoot(const std::string& kind);
  TempGameRoot(const TempGameRoot&) = delete;
  TempGameRoot& operator=(const TempGameRoot&) = delete;

  const std::filesystem::path& Dir() const { return dir_.Path(); }
  std::filesystem::path operator/(const std::filesystem::path& rel) const { return dir_ / rel; }
  platform::GameFiles& Files() { return *files_; }

  // Writes a file under the root (folders made as needed; `rel` with '/') and lets the root see
  // it; false when it could not be written.
  bool Write(const std::string& rel, std::span<const uint8_t> bytes);

 private:
  TempDir dir_;
  std::unique_ptr<platform::GameFiles> files_;
  ScopedGlobal<platform::GameFiles*> installed_;
};

}  // namespace test_support
