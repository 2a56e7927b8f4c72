#include "support/TempGameRoot.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace test_support {
namespace {

fs::path FreshDir(const std::string& kind) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const fs::path dir =
      fs::temp_directory_path() / ("meridian-" + kind + "-" + (info ? info->name() : "outside") +
                                   "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

}  // namespace

TempGameRoot::TempGameRoot(const std::string& kind)
    : dir_(FreshDir(kind)),
      files_(std::make_unique<platform::GameFiles>(dir_)),
      installed_(GameRoot, files_.get()) {}

TempGameRoot::~TempGameRoot() {
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

bool TempGameRoot::Write(const std::string& rel, std::span<const uint8_t> bytes) {
  const fs::path path = dir_ / rel;
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  const bool ok = platform::WriteFileAtomic(path, bytes, nullptr);
  files_->Invalidate();
  return ok;
}

}  // namespace test_support
