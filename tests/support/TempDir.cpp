#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace test_support {

TempDir::TempDir(const std::string& kind) {
  // A global object made before any test runs has no test to be named after.
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  path_ =
      fs::temp_directory_path() / ("meridian-" + kind + "-" + (info ? info->name() : "outside") +
                                   "-" + std::to_string(::getpid()));
  fs::remove_all(path_);
  fs::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

}  // namespace test_support
